#pragma once
// The promotion client's cache of four UTF-8 text files between runs, in "MarqueeSDK" under the
// Application Support folder: three templates the promotion service can replace through commands of
// the page bridge, and the rendered bundle page that the bootstrap loads first.
//
// A missing file is replaced by its built-in default, which is then written out. A file that cannot be
// read (not a regular file, bytes that are not UTF-8, implausibly large, no permission, an I/O error)
// is logged at level "E" and left as it is, and its default answered in its place. Every write is
// atomic: a reader sees the old text or the new one. All operations are safe from any thread; they
// are serialised by one process-wide lock, so that a default written for a missing file never
// replaces a text that another thread stored meanwhile.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gw {

class MQResources {
public:
    // The cache folder, created (with any missing parents) when missing. nullopt when a file stands
    // where the folder belongs (logged as "Incompatible file system structure for MarqueeSDK.", and
    // left alone) or when no folder can be made (logged as "Couldn't create file system structure for
    // MarqueeSDK: <reason>"); the getters then answer their defaults and the setters fail.
    static std::optional<std::filesystem::path> ourAppSupportDirectory();

    // The text of the cached file `fileName`. When there is no usable file, `makeDefault()` is
    // called (at most once, under the cache's lock; it may itself read other resources) and its
    // text is answered, and written out when the file was missing. A file that cannot be read is
    // logged and left alone; the default is then answered without being written.
    static std::string resourceAtPath(std::string_view fileName, const std::function<std::string()>& makeDefault);
    // The same with a fixed default text.
    static std::string resourceAtPath(std::string_view fileName, std::string_view defaultText);
    // `text` itself: the maker of a fixed default.
    static std::string returnValue(std::string_view text) { return std::string(text); }

    // Replaces the cached file `fileName` with `text`, atomically. Answers false, logged at level "E",
    // when `text` is not UTF-8 (nothing is written) or the file cannot be written (the old text stays).
    static bool updateResource(std::string_view text, std::string_view fileName);
    // The same in the folder `rootDirectory` in place of the cache folder.
    static bool updateResource(std::string_view text, std::string_view fileName,
                               const std::filesystem::path& rootDirectory);

    // "marquee_error_template.html": the error page template (rendered with `error_message`).
    static std::string errorHtmlTemplate();
    static bool setErrorHtmlTemplate(std::string_view text);
    // "marquee_bundles_body_template.html": the body of the bundle page.
    static std::string bundlesBodyTemplate();
    static bool setBundlesBodyTemplate(std::string_view text);
    // "marquee_bundles_html_template.html": the bundle page template (rendered with `token` and `body`).
    static std::string bundlesHtmlTemplate();
    static bool setBundlesHtmlTemplate(std::string_view text);
    // "marquee_bundles.html": the rendered bundle page; by default renderBundlesHtmlTemplate("0"),
    // so a new installation reports the bundle token "0".
    static std::string bundlesHtml();
    static bool setBundlesHtml(std::string_view text);

    // The bundle page for `token`: the bundle HTML template rendered with `token` and `body` (the
    // bundle body template), both read from the cache.
    static std::string renderBundlesHtmlTemplate(std::string_view token);

    // The file names of the cache.
    static constexpr std::string_view kErrorHtmlTemplateFile = "marquee_error_template.html";
    static constexpr std::string_view kBundlesBodyTemplateFile = "marquee_bundles_body_template.html";
    static constexpr std::string_view kBundlesHtmlTemplateFile = "marquee_bundles_html_template.html";
    static constexpr std::string_view kBundlesHtmlFile = "marquee_bundles.html";
    // A cached file larger than this is taken as damaged rather than read into memory: no page or
    // template comes near it, and a damaged or planted file of any size would be read whole at every
    // start.
    static constexpr std::uintmax_t kMaxResourceBytes = 16u << 20;
};

}  // namespace gw
