// A request's fields kept in one block: added one by one past the room of each growth, they keep
// their order, names and values; a copy and a move are the same fields, and the copy stays when the
// original changes; a field is found by its name in any case, the first of that name.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "server/http/HttpFields.h"

namespace gw::test {
namespace {

using server::HttpFields;

std::vector<std::pair<std::string, std::string>> listed(const HttpFields& fields) {
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& [name, value] : fields) list.emplace_back(name, value);
    return list;
}

TEST(HttpFieldsTest, FieldsKeepTheirOrderThroughGrowthCopiesAndMoves) {
    HttpFields fields;
    std::vector<std::pair<std::string, std::string>> expected;
    for (int i = 0; i < 100; ++i) {
        expected.emplace_back("X-Field-" + std::to_string(i), std::string(static_cast<size_t>(i % 7), 'v') + std::to_string(i));
        fields.add(expected.back().first, expected.back().second);
        ASSERT_EQ(listed(fields), expected) << i;
    }
    const HttpFields copy = fields;
    HttpFields moved = std::move(fields);
    EXPECT_EQ(listed(copy), expected);
    EXPECT_EQ(listed(moved), expected);
    EXPECT_TRUE(fields.empty());  // a moved-from block holds nothing
    moved.add("Later", "x");
    EXPECT_EQ(listed(copy), expected);
    HttpFields assigned;
    assigned.add("Gone", "y");
    assigned = copy;
    EXPECT_EQ(listed(assigned), expected);
    assigned = HttpFields();
    EXPECT_TRUE(assigned.empty());
    EXPECT_EQ(listed(HttpFields(assigned)), listed(HttpFields()));
}

TEST(HttpFieldsTest, AFieldIsFoundByItsNameInAnyCaseTheFirstOfThatName) {
    HttpFields fields;
    fields.add("Host", "a");
    fields.add("X-Empty", "");
    fields.add("host", "b");
    EXPECT_EQ(fields.find("HOST"), "a");
    EXPECT_EQ(fields.find("x-empty"), "");
    EXPECT_FALSE(fields.find("X-Empt"));
    EXPECT_FALSE(HttpFields().find("Host"));
}

}  // namespace
}  // namespace gw::test
