/*
 * Loads, edits and saves XML documents through pugixml. load checks size, syntax, root count and
 * nesting in turn and hands back a filled document only when all of them pass; loadOrSetAside adds
 * the handling of a corrupt file. Typed reads of numbers, booleans and date-times go through
 * readValue, which takes text from valueOf, gives it to a parse function and returns the fallback
 * with a warning on failure. Typed writes format their value and end in writeText. On both sides
 * an empty attribute name means the element's own text.
 */
#include "platform/storage/xml_document.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <system_error>

#include "platform/core/log.hpp"
#include "platform/storage/atomic_file.hpp"
#include "platform/storage/save_care.hpp"

namespace eng {

namespace {

class StringWriter final : public pugi::xml_writer {
public:
    // pugixml may deliver its output in several pieces, so each is appended.
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    std::string out;
};

// Blank text gives an empty view. The result points into the caller's text and must not outlive
// it.
std::string_view trim(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The whole trimmed text must be used up: "12" passes, while "12px" stops at 'p' and fails. A
// value out of range for T fails too, as does a leading '+'. The format argument is passed for
// floating-point types only.
template <class T, class... Format> bool parseNumber(std::string_view text, T& out, Format... format) {
    text = trim(text);
    if (text.empty()) return false;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, format...);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

// to_chars adds no terminator, so result.ptr marks the end. The 64 characters are ample for the
// shortest form of an int, float or double.
template <class T> std::string formatNumber(T value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

pugi::xml_attribute findAttribute(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_attribute a : node.attributes())
        if (name == a.name()) return a;
    return {};
}

// "line 3, column 7" for a byte offset into the file.
std::string position(const std::string& bytes, ptrdiff_t offset) {
    size_t end = std::min(bytes.size(), static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)));
    int line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            // Columns count bytes, so a letter that takes two bytes in UTF-8 moves the column by
            // two.
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string describe(pugi::xml_node node) {
    if (!node) return "missing element";
    return std::string("<") + node.name() + ">";
}

// The value to read, or nullopt (after logging) when there is none.
std::optional<std::string_view> valueOf(pugi::xml_node node, std::string_view attribute, const std::string& where,
                                        const std::string& keeping) {
    if (!node) {
        std::string wanted = attribute.empty() ? "its text" : "attribute '" + std::string(attribute) + "'";
        logWarning(where, ": missing element (wanted ", wanted, "); keeping ", keeping);
        return std::nullopt;
    }
    // An element without text gives an empty string, not a missing value: readString returns it,
    // while the number readers fail to parse it and fall back. The view points into the document,
    // so it must be used before the node changes.
    if (attribute.empty()) return std::string_view(node.text().get());
    pugi::xml_attribute a = findAttribute(node, attribute);
    if (!a) {
        logWarning(where, ": ", describe(node), " has no attribute '", attribute, "'; keeping ", keeping);
        return std::nullopt;
    }
    return std::string_view(a.value());
}

// Shared path of the typed reads. keeping is the fallback already turned into text, and kind names
// the expected form; both serve only the warnings.
template <class T, class Parse>
T readValue(pugi::xml_node node, std::string_view attribute, const T& fallback, const std::string& where,
            const std::string& keeping, const char* kind, Parse parse) {
    std::optional<std::string_view> text = valueOf(node, attribute, where, keeping);
    if (!text) return fallback;
    T value = fallback;
    if (parse(*text, value)) return value;
    if (attribute.empty())
        logWarning(where, ": ", describe(node), " text '", *text, "' is not ", kind, "; keeping ", keeping);
    else
        logWarning(where, ": ", describe(node), " attribute '", attribute, "' value '", *text, "' is not ", kind,
                   "; keeping ", keeping);
    return fallback;
}

void writeText(pugi::xml_node node, std::string_view attribute, const std::string& text) {
    // Writing to a null node does nothing and logs nothing.
    if (!node) return;
    if (attribute.empty()) {
        node.text().set(text.c_str());
        return;
    }
    pugi::xml_attribute a = findAttribute(node, attribute);
    if (!a) a = node.append_attribute(std::string(attribute).c_str());
    a.set_value(text.c_str());
}

// Takes exactly count digits, so signs and spaces are refused, which from_chars would not do for a
// minus. Callers ask for at most 4 digits, so value cannot overflow.
bool parseFixedDigits(std::string_view text, size_t at, size_t count, int& out) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

// month must be 1 to 12 because it indexes the table. 2024 and 2000 are leap years; 1900 is not,
// being divisible by 100 but not by 400.
int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The deepest element nesting under `top`, counted without recursion; stops
// counting once `limit` is passed.
int nestingDepth(pugi::xml_node top, int limit) {
    int depth = 0, deepest = 0;
    pugi::xml_node node = top.first_child();
    if (!node) return 0;
    depth = 1;
    while (node) {
        // Children of top are at depth 1, so a document holding <a><b/></a> gives 2. Other nodes,
        // such as text, are walked but do not count.
        if (node.type() == pugi::node_element) deepest = std::max(deepest, depth);
        if (deepest > limit) return deepest;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        // Climbs until some ancestor has a next sibling. Getting back to top means the whole tree
        // was visited; without that test the walk would go on outside it.
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
            if (node == top) return deepest;
        }
        if (node) node = node.next_sibling();
    }
    return deepest;
}

}  // namespace

// The name is copied into a std::string because pugixml wants a terminated string and a
// string_view may lack the terminator.
XmlDocument::XmlDocument(std::string_view rootName) { doc_.append_child(std::string(rootName).c_str()); }

XmlDocument::LoadResult XmlDocument::load(const std::filesystem::path& file) {
    LoadResult result;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return result;

    // From here each early return reports Corrupt; only passing the last check changes this to
    // Loaded.
    result.status = LoadStatus::Corrupt;
    // A save file is small and shallow; anything far past that is not ours, and
    // writing it back (indented) would grow with the square of its depth.
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Keeps an oversized file out of memory. When the size cannot be had, the check after reading
    // still applies.
    if (!ec && size > MaxSaveFileBytes) {
        result.error = "file is larger than " + std::to_string(MaxSaveFileBytes) + " bytes";
        return result;
    }
    std::optional<std::string> bytes = readFile(file);
    if (!bytes) {
        result.error = "file could not be read";
        return result;
    }
    // The file may have grown since its size was asked, so the limit is applied again to the bytes
    // actually read.
    if (bytes->size() > MaxSaveFileBytes) {
        result.error = "file is larger than " + std::to_string(MaxSaveFileBytes) + " bytes";
        return result;
    }
    // load_buffer parses its own copy, so bytes stays unchanged and position can count lines in it
    // afterwards.
    pugi::xml_parse_result parsed = result.document.doc_.load_buffer(bytes->data(), bytes->size());
    if (!parsed) {
        result.error = bytes->empty() ? std::string("file is empty")
                                      : std::string("XML error at ") + position(*bytes, parsed.offset) + ": " +
                                            parsed.description();
        // pugixml can leave a partly built tree after an error; replacing it keeps the promise
        // that a corrupt result carries an empty document.
        result.document = XmlDocument();
        return result;
    }
    // pugixml accepts fragments; a save file has exactly one root.
    int roots = 0;
    // The comparison adds 1 for an element and 0 for other top-level nodes.
    for (pugi::xml_node c : result.document.doc_.children()) roots += c.type() == pugi::node_element;
    if (roots != 1) {
        result.error = "more than one root element";
        result.document = XmlDocument();
        return result;
    }
    // A depth of exactly MaxSaveDepth passes and one more is refused. nestingDepth gives up as
    // soon as it passes the limit, so the error names the limit and not the real depth.
    if (nestingDepth(result.document.doc_, MaxSaveDepth) > MaxSaveDepth) {
        result.error = "elements nested deeper than " + std::to_string(MaxSaveDepth) + " levels";
        result.document = XmlDocument();
        return result;
    }
    result.status = LoadStatus::Loaded;
    return result;
}

XmlDocument::LoadResult XmlDocument::loadOrSetAside(const std::filesystem::path& file, std::string_view owner) {
    LoadResult result = load(file);
    // The status stays Corrupt after the file is set aside, so the caller can tell this from
    // Missing. In both cases the document has no root, and the caller must add one.
    if (result.status == LoadStatus::Corrupt)
        result.setAside = setAsideCorruptFile(file, std::string(owner) + ": " + result.error + "; starting fresh");
    return result;
}

std::string XmlDocument::toString() const {
    StringWriter writer;
    unsigned flags = pugi::format_indent;
    // pugixml's own declaration leaves out the encoding, so we write ours unless
    // the document carries one.
    if (doc_.first_child().type() != pugi::node_declaration) {
        writer.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        flags |= pugi::format_no_declaration;
    }
    doc_.save(writer, "  ", flags, pugi::encoding_utf8);
    // out is a member of writer, so a plain return would copy it.
    return std::move(writer.out);
}

bool XmlDocument::save(const std::filesystem::path& file, std::string* error) const {
    return writeFileAtomically(file, toString(), error);
}

// The first match in document order wins. Text and other non-element children are passed over.
pugi::xml_node XmlDocument::child(pugi::xml_node parent, std::string_view element) {
    for (pugi::xml_node c : parent.children())
        if (c.type() == pugi::node_element && element == c.name()) return c;
    return {};
}

pugi::xml_node XmlDocument::childByAttribute(pugi::xml_node parent, std::string_view element,
                                             std::string_view attribute, std::string_view value) {
    for (pugi::xml_node c : parent.children()) {
        if (c.type() != pugi::node_element || element != c.name()) continue;
        pugi::xml_attribute a = findAttribute(c, attribute);
        // Testing a first matters because a null attribute reads as an empty string: without it,
        // searching for an empty value would match children that lack the attribute.
        if (a && value == a.value()) return c;
    }
    return {};
}

// A second call with the same name returns the same element. A new one goes after the existing
// children.
pugi::xml_node XmlDocument::ensureChild(pugi::xml_node parent, std::string_view element) {
    pugi::xml_node c = child(parent, element);
    return c ? c : parent.append_child(std::string(element).c_str());
}

pugi::xml_node XmlDocument::ensureChildByAttribute(pugi::xml_node parent, std::string_view element,
                                                   std::string_view attribute, std::string_view value) {
    pugi::xml_node c = childByAttribute(parent, element, attribute, value);
    if (c) return c;
    c = parent.append_child(std::string(element).c_str());
    // Setting the attribute right away lets the next lookup with the same value find this child
    // instead of appending another.
    c.append_attribute(std::string(attribute).c_str()).set_value(std::string(value).c_str());
    return c;
}

bool XmlDocument::parseInt(std::string_view text, int& out) { return parseNumber(text, out); }

// The general format takes plain and exponent forms, so "0.5" and "5e-1" give the same value. A
// hexadecimal form is refused.
bool XmlDocument::parseFloat(std::string_view text, float& out) {
    return parseNumber(text, out, std::chars_format::general);
}

bool XmlDocument::parseDouble(std::string_view text, double& out) {
    return parseNumber(text, out, std::chars_format::general);
}

bool XmlDocument::parseBool(std::string_view text, bool& out) {
    text = trim(text);
    // Only the text is lowered, so word must be given in lower case: "TRUE" matches "true". The
    // ASCII-only change of case does not depend on the locale.
    auto is = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (is("true") || text == "1") {
        out = true;
        return true;
    }
    if (is("false") || text == "0") {
        out = false;
        return true;
    }
    return false;
}

bool XmlDocument::parseDateTime(std::string_view text, DateTimeFields& out) {
    text = trim(text);
    DateTimeFields f{};
    // The length test must come first, since it keeps the fixed positions after it inside the
    // text.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return false;
    if (!parseFixedDigits(text, 0, 4, f[0]) || !parseFixedDigits(text, 5, 2, f[1]) ||
        !parseFixedDigits(text, 8, 2, f[2]) || !parseFixedDigits(text, 11, 2, f[3]) ||
        !parseFixedDigits(text, 14, 2, f[4]) || !parseFixedDigits(text, 17, 2, f[5]))
        return false;
    // Index 19 is just past the seconds. In "2024-02-29T08:05:00.25Z" the dot is at 19, the digits
    // at 20 and 21 and the Z at 22, which leaves at equal to the size, 23.
    size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        size_t digits = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        // A dot must be followed by at least one digit.
        if (at == digits) return false;
    }
    if (at < text.size() && text[at] == 'Z') ++at;
    if (at != text.size()) return false;
    // The month is tested before daysInMonth uses it as an index. 2023-02-29 fails here because
    // that February has 28 days, and a seconds value of 60 is refused.
    if (f[1] < 1 || f[1] > 12 || f[2] < 1 || f[2] > daysInMonth(f[0], f[1]) || f[3] > 23 || f[4] > 59 || f[5] > 59)
        return false;
    out = f;
    return true;
}

std::string XmlDocument::formatFloat(float value) { return formatNumber(value); }
std::string XmlDocument::formatDouble(double value) { return formatNumber(value); }

// Zero padding gives the fixed positions parseDateTime expects, so year 987 becomes "0987". The
// fields are not range-checked. Six ints of up to 11 characters, five separators and the
// terminator need 72 characters, which fit in text.
std::string XmlDocument::formatDateTime(const DateTimeFields& v) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", v[0], v[1], v[2], v[3], v[4], v[5]);
    return text;
}

int XmlDocument::readInt(pugi::xml_node node, std::string_view attribute, int fallback, const std::string& where) {
    return readValue(node, attribute, fallback, where, std::to_string(fallback), "a whole number", parseInt);
}

float XmlDocument::readFloat(pugi::xml_node node, std::string_view attribute, float fallback,
                             const std::string& where) {
    return readValue(node, attribute, fallback, where, formatFloat(fallback), "a number", parseFloat);
}

double XmlDocument::readDouble(pugi::xml_node node, std::string_view attribute, double fallback,
                               const std::string& where) {
    return readValue(node, attribute, fallback, where, formatDouble(fallback), "a number", parseDouble);
}

bool XmlDocument::readBool(pugi::xml_node node, std::string_view attribute, bool fallback, const std::string& where) {
    // The warning shows the fallback in the same words that writeBool stores.
    return readValue(node, attribute, fallback, where, fallback ? "True" : "False", "True or False", parseBool);
}

// Skips readValue because there is no text to reject: only a missing element or attribute gives
// the fallback. The text is returned untrimmed, as a copy that no longer depends on the document.
std::string XmlDocument::readString(pugi::xml_node node, std::string_view attribute, const std::string& fallback,
                                    const std::string& where) {
    std::optional<std::string_view> text = valueOf(node, attribute, where, "'" + fallback + "'");
    return text ? std::string(*text) : fallback;
}

XmlDocument::DateTimeFields XmlDocument::readDateTime(pugi::xml_node node, std::string_view attribute,
                                                      const DateTimeFields& fallback, const std::string& where) {
    return readValue(node, attribute, fallback, where, formatDateTime(fallback), "a date-time (YYYY-MM-DDTHH:MM:SS)",
                     parseDateTime);
}

void XmlDocument::writeInt(pugi::xml_node node, std::string_view attribute, int value) {
    writeText(node, attribute, formatNumber(value));
}

void XmlDocument::writeFloat(pugi::xml_node node, std::string_view attribute, float value) {
    writeText(node, attribute, formatFloat(value));
}

void XmlDocument::writeDouble(pugi::xml_node node, std::string_view attribute, double value) {
    writeText(node, attribute, formatDouble(value));
}

void XmlDocument::writeBool(pugi::xml_node node, std::string_view attribute, bool value) {
    writeText(node, attribute, value ? "True" : "False");
}

// The text reaches pugixml as a terminated string, so anything after an embedded null character is
// not stored.
void XmlDocument::writeString(pugi::xml_node node, std::string_view attribute, std::string_view value) {
    writeText(node, attribute, std::string(value));
}

void XmlDocument::writeDateTime(pugi::xml_node node, std::string_view attribute, const DateTimeFields& value) {
    writeText(node, attribute, formatDateTime(value));
}

}  // namespace eng
