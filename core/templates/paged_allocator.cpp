#include "core/templates/paged_allocator.h"

#include "core/string/ustring.h"

std::atomic<bool> leak_reporting_enabled{ true };

void paged_allocator_report_leak(const char *p_type_name) {
	error_report_string("~PagedAllocator", __FILE__, __LINE__,
			String("Pages in use exist at exit in PagedAllocator: ") + String(p_type_name));
}
