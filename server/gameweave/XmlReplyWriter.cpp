/*
 * Builds XML replies as a growing string, with the names of open elements kept on a stack. open()
 * pushes a name, close() pops the latest and finish() closes what is left, so a helper may leave
 * elements open for its caller. Text given to field() is escaped; element names and raw() input go
 * in as they are and must already be valid XML. The free functions put common reply parts together
 * from these calls.
 */
#include "server/gameweave/XmlReplyWriter.h"

#include <algorithm>

#include "server/gameweave/ServerRequest.h"

namespace gw::server {

XmlReplyWriter::XmlReplyWriter(bool withDeclaration) {
    if (withDeclaration) mText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

XmlReplyWriter& XmlReplyWriter::open(std::string_view name) {
    mText += '<';
    mText += name;
    mText += '>';
    mOpen.emplace_back(name);
    return *this;
}

XmlReplyWriter& XmlReplyWriter::close() {
    // One close() too many is ignored.
    if (mOpen.empty()) return *this;
    mText += "</";
    mText += mOpen.back();
    mText += '>';
    mOpen.pop_back();
    return *this;
}

XmlReplyWriter& XmlReplyWriter::field(std::string_view name, std::string_view text) {
    mText += '<';
    mText += name;
    mText += '>';
    mText += escape(text);
    mText += "</";
    mText += name;
    mText += '>';
    return *this;
}

XmlReplyWriter& XmlReplyWriter::field(std::string_view name, int64_t value) { return field(name, std::to_string(value)); }

XmlReplyWriter& XmlReplyWriter::field(std::string_view name, bool value) {
    // The explicit string_view picks the text overload. A bare char pointer would convert to bool
    // in preference to string_view and call this method again without end.
    return field(name, std::string_view(value ? "true" : "false"));
}

XmlReplyWriter& XmlReplyWriter::raw(std::string_view xml) {
    mText += xml;
    return *this;
}

std::string XmlReplyWriter::finish() {
    while (!mOpen.empty()) close();
    return mText;
}

std::string XmlReplyWriter::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\t':
            case '\n':
            case '\r': out += c; break;
            default:
                // Control characters below 0x20, other than tab and line breaks, are not allowed
                // in XML 1.0 and are dropped. The cast matters where char is signed: UTF-8 bytes
                // from 0x80 up would be negative there and vanish too.
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    return out;
}

// 45 entries at 20 a page give (45 + 19) / 20 = 3 pages, and page 3 starts at offset 40. A page
// past the end is not pulled back, so its offset lies beyond the entries. perPage is raised to at
// least 1 first, since it is the divisor.
PageInfo PageInfo::of(int64_t totalEntries, int64_t page, int64_t perPage) {
    PageInfo info;
    info.perPage = std::max<int64_t>(1, perPage);
    info.currentPage = std::max<int64_t>(1, page);
    info.totalEntries = std::max<int64_t>(0, totalEntries);
    info.totalPages = (info.totalEntries + info.perPage - 1) / info.perPage;
    info.currentOffset = (info.currentPage - 1) * info.perPage;
    return info;
}

void writePaginationHeader(XmlReplyWriter& xml, const PageInfo& page) {
    xml.open("pagination_header")
        .field("current_offset", page.currentOffset)
        .field("current_page", page.currentPage)
        .field("total_pages", page.totalPages)
        .field("per_page", page.perPage)
        .field("total_entries", page.totalEntries)
        .close();
}

// The fields come without an enclosing element; writeServerNotification() adds it and passes them
// through raw(), as escaping them again would spoil the tags.
std::string serverNoticeFieldsXml(const ServerNotice& notice) {
    XmlReplyWriter xml(false);
    xml.field("showDefaultNotification", notice.showDefaultNotification)
        .field("text", notice.text)
        .field("detail", notice.detail)
        .field("backDefaultImage", notice.backDefaultImage)
        .field("backImage", notice.backImage)
        .field("iconDefaultImage", notice.iconDefaultImage)
        .field("iconImage", notice.iconImage)
        .field("statusDefaultImage", notice.statusDefaultImage)
        .field("statusImage", notice.statusImage)
        .field("score", notice.score)
        .field("inputTab", notice.inputTab)
        .field("inputControllerName", notice.inputControllerName);
    return xml.finish();
}

void writeServerNotification(XmlReplyWriter& xml, std::string_view fieldsXml) {
    xml.open("server_notification").raw(fieldsXml).close();
}

// Leaves resource_section and resources open: the caller writes the entries, then closes twice or
// lets finish() do it.
void openResourceSection(XmlReplyWriter& xml, std::string_view name, std::string_view identifier) {
    xml.open("resource_section").field("name", name).field("identifier", identifier).open("resources");
}

std::string insertIntoResources(const std::string& reply, const std::string& noticesXml) {
    // The last closing tag is taken, so the notices follow the entries of the final section. Text
    // written by field() cannot match, as its angle brackets are escaped.
    size_t at = reply.rfind("</resources>");
    if (at == std::string::npos) return reply;
    std::string out = reply;
    out.insert(at, noticesXml);
    return out;
}

ServerReply ServerReply::error(int status, const std::string& message) {
    XmlReplyWriter writer;
    writer.open("errors").field("error", message);
    return ServerReply::xml(writer.finish(), status);
}

}  // namespace gw::server
