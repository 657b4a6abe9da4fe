// An XML save document over pugixml: loading that tells a missing file from a
// corrupt one, atomic saves, child lookup by exact attribute value, and typed
// reads and writes with one locale-independent text form.
#pragma once

#include <array>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace eng {

class XmlDocument {
public:
    enum class LoadStatus { Missing, Loaded, Corrupt };
    struct LoadResult;

    // year, month, day, hour, minute, second: the fields of "YYYY-MM-DDTHH:MM:SS".
    using DateTimeFields = std::array<int, 6>;

    // An empty document (no root element).
    XmlDocument() = default;
    // A new document holding just a root element with this name.
    explicit XmlDocument(std::string_view rootName);

    XmlDocument(XmlDocument&&) = default;
    XmlDocument& operator=(XmlDocument&&) = default;

    // Missing: no such file. Corrupt: unreadable, empty, or not well-formed XML
    // (the error says where). The file is left as it is.
    static LoadResult load(const std::filesystem::path& file);
    // As load, but a corrupt file is set aside with setAsideCorruptFile (the log
    // line names `owner`) so the owner can start a fresh document.
    static LoadResult loadOrSetAside(const std::filesystem::path& file, std::string_view owner);

    // The root element (null when the document is empty).
    pugi::xml_node root() const { return doc_.document_element(); }
    pugi::xml_document& document() { return doc_; }

    // UTF-8 with an XML declaration, indented by two spaces.
    std::string toString() const;
    // Writes toString() through writeFileAtomically.
    bool save(const std::filesystem::path& file, std::string* error = nullptr) const;

    // Child lookup by plain comparison: values are never built into XPath text.
    static pugi::xml_node child(pugi::xml_node parent, std::string_view element);
    static pugi::xml_node childByAttribute(pugi::xml_node parent, std::string_view element, std::string_view attribute,
                                           std::string_view value);
    // As above, appending the child (with the attribute set) when it is missing.
    static pugi::xml_node ensureChild(pugi::xml_node parent, std::string_view element);
    static pugi::xml_node ensureChildByAttribute(pugi::xml_node parent, std::string_view element,
                                                 std::string_view attribute, std::string_view value);

    // Tolerant reads of an attribute, or of the element's own text when `attribute`
    // is empty. A missing or unparsable value gives the fallback and logs one warning
    // naming `where` (say, the file), the element, the attribute and the bad text.
    // Booleans accept true/false in any case and 1/0.
    static int readInt(pugi::xml_node node, std::string_view attribute, int fallback, const std::string& where);
    static float readFloat(pugi::xml_node node, std::string_view attribute, float fallback, const std::string& where);
    static double readDouble(pugi::xml_node node, std::string_view attribute, double fallback,
                             const std::string& where);
    static bool readBool(pugi::xml_node node, std::string_view attribute, bool fallback, const std::string& where);
    static std::string readString(pugi::xml_node node, std::string_view attribute, const std::string& fallback,
                                  const std::string& where);
    static DateTimeFields readDateTime(pugi::xml_node node, std::string_view attribute, const DateTimeFields& fallback,
                                       const std::string& where);

    // Writes set the attribute (added when missing), or the element's text when
    // `attribute` is empty. Numbers use the C locale and the shortest text that
    // reads back exactly; booleans are "True"/"False".
    static void writeInt(pugi::xml_node node, std::string_view attribute, int value);
    static void writeFloat(pugi::xml_node node, std::string_view attribute, float value);
    static void writeDouble(pugi::xml_node node, std::string_view attribute, double value);
    static void writeBool(pugi::xml_node node, std::string_view attribute, bool value);
    static void writeString(pugi::xml_node node, std::string_view attribute, std::string_view value);
    static void writeDateTime(pugi::xml_node node, std::string_view attribute, const DateTimeFields& value);

    // The text forms on their own. Parsing ignores surrounding white space and
    // returns false (leaving `out` alone) when the text is not accepted. Date-times
    // may carry fractional seconds and a trailing 'Z'; both are dropped.
    static bool parseInt(std::string_view text, int& out);
    static bool parseFloat(std::string_view text, float& out);
    static bool parseDouble(std::string_view text, double& out);
    static bool parseBool(std::string_view text, bool& out);
    static bool parseDateTime(std::string_view text, DateTimeFields& out);
    static std::string formatFloat(float value);
    static std::string formatDouble(double value);
    static std::string formatDateTime(const DateTimeFields& value);

private:
    pugi::xml_document doc_;
};

struct XmlDocument::LoadResult {
    LoadStatus status = LoadStatus::Missing;
    XmlDocument document;            // the parsed document when Loaded, else empty
    std::string error;               // why it is Corrupt
    std::filesystem::path setAside;  // where loadOrSetAside moved a corrupt file
};

}  // namespace eng
