// The main() of the fuzz targets outside a libFuzzer build: runs the empty input, then every
// file of the given folders (recursively, in name order) and the given files once through
// the target, as libFuzzer does with -runs=0. A crash, a sanitizer report or a failed check
// fails the run.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *p_argc, char ***p_argv);

namespace fs = std::filesystem;

int main(int argc, char **argv) {
	if (LLVMFuzzerInitialize) {
		LLVMFuzzerInitialize(&argc, &argv);
	}
	std::vector<fs::path> files;
	for (int i = 1; i < argc; i++) {
		const fs::path arg(argv[i]);
		std::error_code ec;
		if (fs::is_directory(arg, ec)) {
			std::vector<fs::path> found;
			for (const fs::directory_entry &e : fs::recursive_directory_iterator(arg, ec)) {
				if (e.is_regular_file()) {
					found.push_back(e.path());
				}
			}
			std::sort(found.begin(), found.end());
			files.insert(files.end(), found.begin(), found.end());
		} else if (fs::is_regular_file(arg, ec)) {
			files.push_back(arg);
		} else {
			fprintf(stderr, "replay: no such file or folder: %s\n", argv[i]);
			return 2;
		}
	}
	if (files.empty()) {
		fprintf(stderr, "replay: no inputs\n");
		return 2;
	}
	// The empty input first, as libFuzzer does.
	{
		const uint8_t none = 0;
		LLVMFuzzerTestOneInput(&none, 0);
	}
	for (const fs::path &file : files) {
		std::ifstream in(file, std::ios::binary);
		const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		if (!in.good() && !in.eof()) {
			fprintf(stderr, "replay: cannot read %s\n", file.c_str());
			return 2;
		}
		// An allocation of exactly the input's size, so that an over-read is caught.
		std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
		std::copy(bytes.begin(), bytes.end(), data.get());
		fprintf(stderr, "Running: %s\n", file.c_str());
		LLVMFuzzerTestOneInput(data.get(), bytes.size());
	}
	fprintf(stderr, "replay: %zu inputs\n", files.size());
	return 0;
}
