#pragma once
// Writes the server's XML replies in the shapes the client reads: a "resources" element with
// resource elements (an "id" child, then one child per field), an optional "pagination_header", an
// optional "table_meta_data" list and "server_notification" elements; or "resource_sections" with one
// "resource_section" (name, identifier, resources) per section. Text is escaped; elements are closed
// in order by close() and all at once by finish().
//
//   XmlReplyWriter xml;
//   xml.open("resources");
//   xml.open("user").field("id", 7).field("name", "Ann").close();
//   writePaginationHeader(xml, page);
//   std::string body = xml.finish();

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gw::server {

class XmlReplyWriter {
public:
    // Starts with the XML declaration; without it, the writer makes a fragment (the stored fields of a
    // seeded resource).
    explicit XmlReplyWriter(bool withDeclaration = true);

    // Opens element `name`; its children follow until close().
    XmlReplyWriter& open(std::string_view name);
    // Closes the innermost open element; nothing when none is open.
    XmlReplyWriter& close();
    // A leaf element `<name>text</name>`, escaped; an empty text gives `<name></name>`.
    XmlReplyWriter& field(std::string_view name, std::string_view text);
    XmlReplyWriter& field(std::string_view name, const char* text) { return field(name, std::string_view(text)); }
    XmlReplyWriter& field(std::string_view name, const std::string& text) { return field(name, std::string_view(text)); }
    XmlReplyWriter& field(std::string_view name, int64_t value);
    XmlReplyWriter& field(std::string_view name, int value) { return field(name, static_cast<int64_t>(value)); }
    XmlReplyWriter& field(std::string_view name, uint32_t value) { return field(name, static_cast<int64_t>(value)); }
    // Booleans are written "true" and "false".
    XmlReplyWriter& field(std::string_view name, bool value);
    // Appends `xml`, a well-formed fragment (stored fields of a seeded resource), as it stands.
    XmlReplyWriter& raw(std::string_view xml);

    // Closes every open element and answers the text.
    std::string finish();

    // `text` with "&", "<", ">", '"' and "'" escaped, and control characters other than tab, line feed
    // and carriage return left out (XML 1.0 cannot carry them).
    static std::string escape(std::string_view text);

private:
    std::string mText;
    std::vector<std::string> mOpen;  // names of the open elements, outermost first
};

// The pagination numbers of one page of a list.
struct PageInfo {
    int64_t currentOffset = 0;
    int64_t currentPage = 1;
    int64_t totalPages = 0;
    int64_t perPage = 0;
    int64_t totalEntries = 0;

    // The page `page` (from 1; values below 1 read as 1) of `perPage` (values below 1 read as 1)
    // entries out of `totalEntries`.
    static PageInfo of(int64_t totalEntries, int64_t page, int64_t perPage);
};

// "pagination_header" with current_offset, current_page, total_pages, per_page and total_entries.
void writePaginationHeader(XmlReplyWriter& xml, const PageInfo& page);

// The twelve text fields of a server notice, by the element names the client reads.
struct ServerNotice {
    std::string showDefaultNotification = "true";
    std::string text;
    std::string detail;
    std::string backDefaultImage;
    std::string backImage;
    std::string iconDefaultImage;
    std::string iconImage;
    std::string statusDefaultImage;
    std::string statusImage;
    std::string score;
    std::string inputTab;
    std::string inputControllerName;
};

// The fields of `notice` without the element around them (the form notices are stored in).
std::string serverNoticeFieldsXml(const ServerNotice& notice);
// A whole "server_notification" element around stored `fieldsXml`.
void writeServerNotification(XmlReplyWriter& xml, std::string_view fieldsXml);

// Opens a "resource_section" with its "name" and "identifier" and the "resources" element inside it;
// close() twice ends the section.
void openResourceSection(XmlReplyWriter& xml, std::string_view name, std::string_view identifier);

// Adds `noticesXml` (whole "server_notification" elements) before the end of the reply's last
// "resources" element; a reply without one gets nothing. Answers the new text.
std::string insertIntoResources(const std::string& reply, const std::string& noticesXml);

}  // namespace gw::server
