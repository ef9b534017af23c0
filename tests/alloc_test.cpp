// ParseToken takes no memory: every allocation the process makes while the
// plug-ins scan is counted. The program supplies malloc and friends itself,
// so the plug-ins' calls reach these definitions (built without sanitizers,
// which would supply their own).
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "corpus.h"
#include "test_support.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

void* malloc(std::size_t size) {
    allocations += counting;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    allocations += counting;
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    allocations += counting;
    return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    allocations += counting;
    return __libc_memalign(alignment, size);
}
}

namespace hue::test {
namespace {

// Scans every line with the lines copied beforehand, so that only the
// plug-in can allocate while counting. Returns the number of allocations and
// the number of here-document openers seen (webhue copies their terminator).
long countScanAllocations(const std::string& plugin, const std::string& text, long& openers) {
    Session session(plugin);
    if (!session.ok()) return -1;
    host::Context& context = session.context();
    std::vector<std::unique_ptr<char[]>> lines;
    for (std::string_view line : host::splitLines(text)) {
        lines.emplace_back(new char[line.size() + 1]);
        std::memcpy(lines.back().get(), line.data(), line.size());
        lines.back()[line.size()] = '\0';
    }
    openers = 0;
    allocations = 0;
    counting = true;
    for (const auto& line : lines) {
        context.cursor() = line.get();
        context.resumeIndex() = 0;
        context.resumeLimit() = 1;
        for (int32_t index = 0; *context.cursor() != '\0'; ++index) {
            const char* before = context.cursor();
            context.tokenIndex() = index;
            session.plugin().token(context.raw());
            if (context.cursor() <= before) {
                counting = false;
                ADD_FAILURE() << plugin << " did not advance";
                return -1;
            }
            const char* text = host::skipBlanks(const_cast<char*>(before));
            if (context.tokenClass() == String && std::strncmp(text, "<<<", 3) == 0) ++openers;
        }
    }
    counting = false;
    return allocations;
}

TEST(Allocation, ParseTokenAllocatesNothing) {
    int scanned = 0;
    for (const Example& example : builtExamples()) {
        ASSERT_FALSE(example.text.empty()) << "no example for " << example.plugin;
        long openers = 0;
        const long count = countScanAllocations(example.plugin, generatedText(example.text, 1 << 18), openers);
        ++scanned;
        if (example.plugin == "webhue") {
            EXPECT_GT(openers, 0) << "the PHP example opens no here-document";
            EXPECT_EQ(count, openers) << "webhue allocates only each here-document's terminator";
        } else {
            EXPECT_EQ(count, 0) << example.plugin;
        }
    }
    long openers = 0;
    EXPECT_EQ(countScanAllocations("testhue_old", "alpha beta ( x\n  y z\n", openers), 0);
    RecordProperty("plug-ins scanned", scanned);
}

TEST(Allocation, CounterSeesAllocations) {
    counting = true;
    allocations = 0;
    std::unique_ptr<std::string> text(new std::string(100, 'x'));
    counting = false;
    EXPECT_GE(allocations, 1) << "the counting allocator is not in use";

    // The plug-in's own calls are counted too: construction takes the class
    // table, three names and the private block.
    auto plugin = loadPlugin("testhue_old");
    ASSERT_TRUE(plugin);
    host::Context context(*plugin, {});
    allocations = 0;
    counting = true;
    const int16_t result = context.construct();
    counting = false;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(allocations, 5);
}

}  // namespace
}  // namespace hue::test
