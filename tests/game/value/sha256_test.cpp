#include "value/sha256.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "value/tagged_text.h"

namespace hv {
namespace {

std::string hex_sha(const std::string& s) {
    const Digest256 d = sha256(s.data(), s.size());
    return hex_encode(d.data(), d.size());
}

struct Vector {
    std::string message;
    const char* digest;
};

std::vector<Vector> fips_vectors() {
    return {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Lengths around the padding boundary: 55 bytes pad into one block, 56 into two.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
}

enum class Path { kAccelerated, kPortable };

class Sha256Path : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        if (GetParam() == Path::kAccelerated && !cpu_has_sha_extensions()) {
            GTEST_SKIP() << "processor has no SHA extensions";
        }
        set_portable_hash(GetParam() == Path::kPortable);
    }
    void TearDown() override { set_portable_hash(false); }
};

TEST_P(Sha256Path, ReportsThePathInUse) { EXPECT_EQ(sha256_accelerated(), GetParam() == Path::kAccelerated); }

TEST_P(Sha256Path, MeetsTestVectors) {
    for (const Vector& v : fips_vectors()) {
        EXPECT_EQ(hex_sha(v.message), v.digest) << "length " << v.message.size();
    }
}

TEST_P(Sha256Path, StreamedInPiecesMatchesOneCall) {
    std::string message;
    for (int i = 0; i < 300; ++i) message.push_back(static_cast<char>(i * 7 + 3));
    const Digest256 whole = sha256(message.data(), message.size());
    for (size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 129u}) {
        Sha256 s;
        s.init();
        for (size_t at = 0; at < message.size(); at += piece) {
            s.update(message.data() + at, std::min(piece, message.size() - at));
        }
        EXPECT_EQ(s.total, message.size());
        Digest256 d;
        s.finish(d.data());
        EXPECT_EQ(d, whole) << "piece " << piece;
    }
}

TEST_P(Sha256Path, UpdateKeepsOnlyTheTailBuffered) {
    Sha256 s;
    s.init();
    const std::string m(130, 'x');
    s.update(m.data(), 10);
    EXPECT_EQ(s.buffered, 10u);
    s.update(m.data(), 120);
    EXPECT_EQ(s.buffered, 2u);
    EXPECT_EQ(s.total, 130u);
    EXPECT_EQ(std::memcmp(s.block, "xx", 2), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, Sha256Path, ::testing::Values(Path::kAccelerated, Path::kPortable),
                         [](const ::testing::TestParamInfo<Path>& info) {
                             return info.param == Path::kAccelerated ? "Accelerated" : "Portable";
                         });

TEST(Sha256, AcceleratedAndPortableRoundsAgreeOnManyBlocks) {
    if (!cpu_has_sha_extensions()) GTEST_SKIP() << "processor has no SHA extensions";
    std::vector<uint8_t> data(64 * 37);
    uint32_t r = 12345;
    for (uint8_t& b : data) {
        r = r * 1103515245u + 12345u;
        b = static_cast<uint8_t>(r >> 24);
    }
    set_portable_hash(true);
    const Digest256 portable = sha256(data.data(), data.size());
    set_portable_hash(false);
    const Digest256 accelerated = sha256(data.data(), data.size());
    EXPECT_EQ(portable, accelerated);
}

TEST(Sha256, EmptyInputMayBeNull) {
    const Digest256 d = sha256(nullptr, 0);
    EXPECT_EQ(hex_encode(d.data(), d.size()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    Sha256 s;
    s.init();
    s.update("ab", 2);
    s.update(nullptr, 0);
    s.update("c", 1);
    Digest256 abc;
    s.finish(abc.data());
    EXPECT_EQ(hex_encode(abc.data(), abc.size()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, HexEncodeIsLowerCaseHighNibbleFirst) {
    const uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff, 0x10};
    EXPECT_EQ(hex_encode(bytes, sizeof bytes), "000fa5ff10");
    EXPECT_EQ(hex_encode(bytes, 0), "");
}

TEST(Sha256, FirstUseFromManyThreadsIsSafeAndConsistent) {
    // Run on its own (as ctest runs every test), nothing has asked the processor
    // test yet in this process: the threads race on the one-time initialisation.
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<int> accelerated(kThreads, -1);
    std::vector<std::string> digests(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
            }
            accelerated[t] = sha256_accelerated() ? 1 : 0;
            std::string d;
            for (int i = 0; i < 50; ++i) d = hex_sha("abc");
            digests[t] = d;
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(accelerated[t], cpu_has_sha_extensions() ? 1 : 0);
        EXPECT_EQ(digests[t], "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    }
}

TEST(Sha256, PortableSwitchChangesNoDigest) {
    NativeValue m = NativeValue::map();
    m.append_field("b", NativeValue::integer(-7));
    m.append_field("a", NativeValue::text("x\ty"));
    const std::string before = value_digest(m);
    set_portable_hash(true);
    EXPECT_FALSE(sha256_accelerated());
    EXPECT_EQ(value_digest(m), before);
    set_portable_hash(false);
    EXPECT_EQ(sha256_accelerated(), cpu_has_sha_extensions());
}

// The switch is read at every compression; flipping it while other threads
// digest is no data race and changes no digest, even mid-message.
TEST(Sha256, SwitchFlippedWhileDigestingChangesNoDigest) {
    const std::string message(64 * 40 + 17, 'q');
    const std::string expected = hex_sha(message);
    constexpr int kThreads = 4;
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!stop.load()) {
                Sha256 s;
                s.init();
                for (size_t at = 0; at < message.size(); at += 100) {
                    s.update(message.data() + at, std::min<size_t>(100, message.size() - at));
                }
                Digest256 d;
                s.finish(d.data());
                if (hex_encode(d.data(), d.size()) != expected) ++wrong[t];
                done.fetch_add(1);
            }
        });
    }
    for (int i = 0; done.load() < 400; ++i) set_portable_hash(i % 2 == 0);
    stop.store(true);
    for (std::thread& th : threads) th.join();
    set_portable_hash(false);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0);
}

TEST(ValueDigest, NilIsTheDigestOfItsFiveBytes) {
    EXPECT_EQ(value_digest(NativeValue()), hex_sha("[\"n\"]"));
    EXPECT_EQ(value_digest(NativeValue()), "e00e71c16c36d75ab3d0f00c3647ac15d0f62b1fd6bec81dce7c7b5b3cc22d91");
}

NativeValue many_strings(size_t count) {
    NativeValue arr = NativeValue::array();
    for (size_t i = 0; i < count; ++i) {
        arr.items.push_back(NativeValue::text("item number " + std::to_string(i) + " \"quoted\"\t"));
    }
    return arr;
}

TEST(ValueDigest, LongTextDigestsLikeItsWholeText) {
    const NativeValue arr = many_strings(5000);
    std::string text;
    arr.write_tagged(text);
    ASSERT_GT(text.size(), 3 * TaggedWriter::kFlushAt);
    EXPECT_EQ(value_digest(arr), hex_sha(text));

    // Nested inside a map the flushes still give the same digest.
    NativeValue m = NativeValue::map();
    m.append_field("z", NativeValue(arr));
    m.append_field("a", many_strings(3000));
    std::string mtext;
    m.write_tagged(mtext);
    EXPECT_EQ(value_digest(m), hex_sha(mtext));
}

TEST(ValueDigest, FlushesFallAtItemBoundaries) {
    const NativeValue arr = many_strings(5000);
    std::string full;
    arr.write_tagged(full);

    std::string buffer;
    Sha256 state;
    state.init();
    TaggedWriter writer;
    writer.out = &buffer;
    writer.hasher = &state;
    arr.write_tagged_to(writer);
    // What was fed ends just before an item's separating comma, and the buffer
    // never grew much past the flush threshold.
    ASSERT_LT(buffer.size(), full.size());
    EXPECT_EQ(buffer[0], ',');
    EXPECT_LT(buffer.size(), TaggedWriter::kFlushAt + 100);
    EXPECT_EQ(state.total + buffer.size(), full.size());
    EXPECT_EQ(full.compare(full.size() - buffer.size(), buffer.size(), buffer), 0);
}

TEST(ValueDigest, FlushDoesNothingWithoutHasherOrBelowThreshold) {
    std::string out(TaggedWriter::kFlushAt + 10, 'x');
    TaggedWriter plain;
    plain.out = &out;
    plain.flush();
    EXPECT_EQ(out.size(), TaggedWriter::kFlushAt + 10);

    Sha256 state;
    state.init();
    std::string small(TaggedWriter::kFlushAt - 1, 'x');
    TaggedWriter hashed;
    hashed.out = &small;
    hashed.hasher = &state;
    hashed.flush();
    EXPECT_EQ(small.size(), TaggedWriter::kFlushAt - 1);
    EXPECT_EQ(state.total, 0u);
    small.push_back('x');
    hashed.flush();
    EXPECT_TRUE(small.empty());
    EXPECT_EQ(state.total, TaggedWriter::kFlushAt);
}

TEST(ValueDigest, TextDigestReplacesItsTextArgument) {
    NativeValue v = NativeValue::integer(5);
    std::string text = "left over";
    const std::string digest = value_text_digest(v, text);
    EXPECT_EQ(text, "[\"i\",\"5\"]");
    EXPECT_EQ(digest, hex_sha("[\"i\",\"5\"]"));
    EXPECT_EQ(digest, value_digest(v));
}

TEST(ValueDigest, FieldOrderDoesNotChangeTheDigest) {
    NativeValue a = NativeValue::map();
    a.append_field("c", NativeValue::integer(1));
    a.append_field("a", NativeValue::integer(2));
    a.append_field("b", NativeValue::integer(3));
    NativeValue b = NativeValue::map();
    b.append_field("a", NativeValue::integer(2));
    b.append_field("b", NativeValue::integer(3));
    b.append_field("c", NativeValue::integer(1));
    EXPECT_EQ(value_digest(a), value_digest(b));
    b.fields[0].second.num = 3;
    EXPECT_NE(value_digest(a), value_digest(b));
}

} // namespace
} // namespace hv
