// Cardfile templates, suggested field names and field choices: three small text files of the
// data folder. A section is "[" name "]" followed on the same line by a tab-separated list; the
// templates file holds one section per template (its field names), the choices file one per
// field name (the values the entry form offers), the suggestions file one list on its first line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace card {

inline constexpr int kTemplateNameChars = 46;  // as the set-up dialog reads its name box
inline constexpr int kTemplateFieldChars = 47;

// The items of a list: leading blanks and ':' skipped, items up to each tab (at most 260 bytes),
// no empty last item after a trailing tab, stopping at the line's end.
std::vector<std::string> SplitTabItems(std::string_view line);

// The template names in file order (a section "[]" ends the walk).
std::vector<std::string> TemplateNames(std::string_view text);
// The fields of the first template of that name (without case); empty when there is none.
std::vector<std::string> TemplateFields(std::string_view text, std::string_view name);
// The text with the template's list replaced, or the template added at the end.
std::string StoreTemplateFields(std::string_view text, std::string_view name, const std::vector<std::string>& fields);
// The text without the first template of that name (its section up to the next '[').
std::string DeleteTemplate(std::string_view text, std::string_view name);
// Renames the first template of `from`; false when there is none (text unchanged).
bool RenameTemplate(std::string& text, std::string_view from, std::string_view to);
// A name a template or field may take: not empty, no '[' or ']' (they would break the sections),
// no tab or line break.
bool IsValidTemplateName(std::string_view name);

// The first line's list of the suggestions file.
std::vector<std::string> SuggestedFieldNames(std::string_view text);
// The choices of a field: the last of the first 500 sections whose name (at most 60 bytes)
// equals the field name without case; empty when none.
std::vector<std::string> FieldChoicesFor(std::string_view text, std::string_view fieldName);

// The templates the program comes with: a templates text of one section, the usual fields of a
// contact.
std::string BuiltInTemplatesText();
// The field names a new cardfile starts with: the built-in template's fields, one a line (CR LF).
std::string DefaultCardFieldNames();

// The files themselves (UTF-8 with or without BOM): missing gives an empty text, except the
// templates file, which gives the built-in templates until one is written. The templates
// file is replaced whole through a temporary file: a failed write keeps the old one.
std::string ReadTemplatesText();
bool WriteTemplatesText(std::string_view text);
std::string ReadSuggestedFieldNamesText();
std::string ReadFieldChoicesText();

}  // namespace card
