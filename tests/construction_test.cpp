// Construction that fails part-way, one allocation at a time, through a
// statically linked copy of the test plug-in whose heap can be made to fail.
#include <gtest/gtest.h>

#include "context.h"
#include "heap.h"
#include "scanner.h"

namespace hue {
namespace {

int32_t loadCalls = 0;
int32_t HUE_CDECL countingLoadClass(TokenClassEntry*) {
    ++loadCalls;
    return 0;
}
char* HUE_CDECL skip(char* p) {
    while (*p == ' ') ++p;
    return p;
}

TEST(Construction, EachFailingAllocationLeavesNothingBehind) {
    char word[] = "custom";
    CustomKeyword keywords[] = {{0, word}};
    int failures = 0;
    for (int failAt = 0;; ++failAt) {
        ParseContext ctx{};
        ctx.customKeywords = keywords;
        ctx.customKeywordCount = 1;
        ctx.loadClass = &countingLoadClass;
        ctx.skipBlanks = &skip;
        ctx.classTable = reinterpret_cast<TokenClassEntry*>(0x10);  // stale host value
        ctx.block = reinterpret_cast<void*>(0x20);
        loadCalls = 0;
        heapFaultsReset(failAt);
        const int16_t result = testhue::construct(&ctx);
        const int attempts = heapAllocations();
        heapFaultsReset(-1);
        if (result == 0) {
            // Past the last allocation: the whole construction succeeded.
            EXPECT_EQ(attempts, 5) << "class table, three names, private block";
            EXPECT_EQ(loadCalls, 3);
            char line[] = "custom x";
            ctx.cursor = line;
            testhue::parseToken(&ctx);
            EXPECT_EQ(ctx.tokenClass, testhue::ClassCustom);
            EXPECT_EQ(testhue::destruct(&ctx), 0);
            EXPECT_EQ(heapLiveBlocks(), 0);
            break;
        }
        ++failures;
        EXPECT_EQ(result, -1) << "allocation " << failAt;
        EXPECT_EQ(ctx.classTable, nullptr) << "allocation " << failAt;
        EXPECT_EQ(ctx.classCount, 0) << "allocation " << failAt;
        EXPECT_EQ(ctx.block, nullptr) << "allocation " << failAt;
        EXPECT_EQ(heapLiveBlocks(), 0) << "allocation " << failAt << " leaked";
        EXPECT_EQ(loadCalls, failAt == 4 ? 3 : 0) << "loadClass runs before the private block";
        // The host may still call the destructor: it must be harmless.
        EXPECT_EQ(testhue::destruct(&ctx), 0);
        EXPECT_EQ(heapLiveBlocks(), 0);
        ASSERT_LT(failAt, 50) << "construction never succeeded";
    }
    EXPECT_EQ(failures, 5);
}

}  // namespace
}  // namespace hue
