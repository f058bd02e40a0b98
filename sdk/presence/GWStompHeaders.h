#pragma once
// The headers of a STOMP frame: text keys and values in the order they were set or received. Setting
// a key that is present replaces its value in place, as a later header line replaces an earlier one.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gw {

class GWStompHeaders {
public:
    using Entry = std::pair<std::string, std::string>;

    GWStompHeaders() = default;
    GWStompHeaders(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) set(e.first, e.second);
    }

    void set(std::string key, std::string value) {
        for (auto& e : entries_) {
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(std::move(key), std::move(value));
    }
    // The value of `key`, or null when the frame has no such header. Valid until the next set().
    const std::string* get(std::string_view key) const {
        for (const auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    friend bool operator==(const GWStompHeaders&, const GWStompHeaders&) = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace gw
