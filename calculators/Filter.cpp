/*
 * Reads calculator definitions from an INI-style file into a TFilter, keeps loaded filters in one
 * shared table of numbered slots, and evaluates a filter on a TCalculatorSheet. Each value read is
 * cleaned (cut to a byte length, trimmed of blanks and control bytes), optionally cut to a
 * character count, then decoded from the file's encoding, which is detected once per file. The
 * sheet holds the user's input texts by page and item. Calculate parses each output formula;
 * identifiers resolve to input cells by symbol or to other outputs by caption, and each referenced
 * formula is parsed again with a stack of cell keys that catches cycles.
 */
#include "calculators/Filter.h"

#include "model/HV_Math.h"
#include "model/SaveToFile_Utils.h"

#include <algorithm>
#include <system_error>

namespace {

// An error that already says where it lies: in a value cell it names, or in a formula of the
// definition that a cell refers to. The cells that refer to it pass it on unchanged.
class EPlacedExpression : public EExpression {
public:
    using EExpression::EExpression;
};

// True for a UTF-8 continuation byte, 10xxxxxx.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// At most `limit` characters: code points in a UTF-8 file, bytes in a Windows-1252 one. Only
// the continuation bytes of a sequence begun by a lead byte belong to the character before;
// any other byte (such as a stored line break 0xA4) counts as a character of its own.
std::string CutCharacters(std::string text, std::size_t limit, bool utf8) {
    // Counts a character at each byte that starts one; the byte that would start character number
    // `limit` (zero-based) is where the text ends. Example, UTF-8 "héllo" with limit 2: h is
    // character 0, 0xC3 is character 1 and sets pending to 1, 0xA9 is skipped, and l would be
    // character 2, so the text is cut to its first three bytes, "hé". A limit of 0 empties any
    // non-empty text.
    std::size_t characters = 0;
    int pending = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (utf8 && pending > 0 && IsContinuationByte(text[i])) {
            --pending;
            continue;
        }
        // A lead byte sets how many continuation bytes follow; a continuation byte with none
        // pending counts as a character of its own.
        pending = !utf8                   ? 0
                  : (byte & 0xE0) == 0xC0 ? 1
                  : (byte & 0xF0) == 0xE0 ? 2
                  : (byte & 0xF8) == 0xF0 ? 3
                                          : 0;
        if (characters++ == limit) {
            text.resize(i);
            break;
        }
    }
    return text;
}

// A value as the 256-byte buffer held it, without blanks and control characters at its ends.
std::string CleanValue(std::string text, bool utf8) {
    // Cuts at kCalculatorTextLength bytes; in UTF-8 it steps back while the byte at the cut is a
    // continuation byte, so the cut falls before a lead byte and no sequence is split.
    if (text.size() > kCalculatorTextLength) {
        std::size_t cut = kCalculatorTextLength;
        while (utf8 && cut > 0 && IsContinuationByte(text[cut]))
            --cut;
        text.resize(cut);
    }
    // The cast makes bytes 0x80 and above count as non-blank, so UTF-8 sequences and Windows-1252
    // letters at the ends stay.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

// Reads values from one definition file in that file's encoding; holds a reference, so the IniFile
// must outlive it.
class DefinitionReader {
public:
    explicit DefinitionReader(const platform::IniFile& file)
        : file_(file), utf8_(IsStoredUtf8(file.Text())) {}

    // Raw bytes of a value, cleaned; still in the file's encoding.
    std::string Raw(const std::string& section, const std::string& key, const char* fallback,
                    std::size_t characters = std::string::npos) const {
        // The byte cut and trimming come first; the character cut is applied only when a count is
        // given.
        auto text = CleanValue(file_.ReadString(section, key, fallback), utf8_);
        return characters == std::string::npos ? text : CutCharacters(std::move(text), characters, utf8_);
    }

    std::string Text(const std::string& section, const std::string& key, const char* fallback,
                     std::size_t characters = std::string::npos) const {
        return Decode(Raw(section, key, fallback, characters));
    }

    // Turns raw bytes in the file's encoding into the text the filter holds.
    std::string Decode(const std::string& raw) const { return DecodeText(raw, utf8_); }

    std::int32_t Count(const std::string& section, const std::string& key, std::int32_t limit) const {
        // A missing key gives 0, and any value is held to 0..limit, so the page and item loops
        // never run past their arrays.
        return std::clamp(file_.ReadInteger(section, key, 0), 0, limit);
    }

    std::int32_t Integer(const std::string& section, const std::string& key) const {
        // Not clamped: a Prec value goes through as written, and is 0 when missing.
        return file_.ReadInteger(section, key, 0);
    }

private:
    const platform::IniFile& file_;
    bool utf8_;
};

// Each input cell gets the key page * kMaxCalculatorItems + item, and output cells the same offset
// by the number of all input slots, so no input key equals an output key; ParseReferenced tracks
// these keys.
constexpr int kInputKeyBase = 0;
constexpr int kOutputKeyBase = kMaxCalculatorPages * kMaxCalculatorItems;

} // namespace

platform::IniResult LoadCalculatorFile(const std::filesystem::path& path, TFilter& filter) {
    // Starts from an empty filter that already carries the path, so a failed load still returns a
    // filter naming its file.
    filter = TFilter{};
    filter.FileName = path;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // When the size cannot be read, the check is skipped and the error is left to the load.
    if (!ec && size > kMaxCalculatorFileSize)
        return {false, "The calculator definition " + path.filename().string() + " is larger than " +
                           std::to_string(kMaxCalculatorFileSize / 1024) + " KB."};
    const platform::IniFile file(path);
    if (!file.LoadResult())
        return file.LoadResult();
    ReadCalculatorDefinition(file, filter);
    // ReadCalculatorDefinition resets the filter, which clears the path set above, so it is set
    // again.
    filter.FileName = path;
    return {};
}

void ReadCalculatorDefinition(const platform::IniFile& file, TFilter& filter) {
    filter = TFilter{};
    const DefinitionReader read(file);

    // Missing keys read as the fallback text, such as "error", rather than as empty.
    filter.Name = read.Text("Main", "Name", "error");
    filter.BMPFile = read.Text("Main", "BMPFile", "error");
    filter.Category = read.Text("Main", "Category", "Miscellannous");
    filter.InputPages = read.Count("Main", "InputPages", kMaxCalculatorPages);
    filter.OutputPages = read.Count("Main", "OutputPages", kMaxCalculatorPages);

    for (int n = 0; n < filter.InputPages; ++n) {
        const std::string section = "InputPage" + std::to_string(n + 1);
        auto& page = filter.InputPage[static_cast<std::size_t>(n)];
        page.PageName = read.Text(section, "PageName", "error");
        page.Items = read.Count(section, "Items", kMaxCalculatorItems);
        for (std::size_t k = 0; k < static_cast<std::size_t>(page.Items); ++k) {
            const std::string number = std::to_string(k + 1);
            page.Item[k] = read.Text(section, "Item" + number, "error", kCalculatorCaptionLength);
            page.Symbol[k] = read.Text(section, "Symbol" + number, "error", kCalculatorCaptionLength);
        }
    }
    for (int n = 0; n < filter.OutputPages; ++n) {
        const std::string section = "OutputPage" + std::to_string(n + 1);
        auto& page = filter.OutputPage[static_cast<std::size_t>(n)];
        page.PageName = read.Text(section, "PageName", "error");
        page.Items = read.Count(section, "Items", kMaxCalculatorItems);
        for (std::size_t k = 0; k < static_cast<std::size_t>(page.Items); ++k) {
            const std::string number = std::to_string(k + 1);
            // The caption stays in the file's raw encoding here because it becomes the key of its
            // formula, and keys are looked up in the file's own bytes; the cut to
            // kCalculatorCaptionLength characters also applies to that key.
            const std::string caption = read.Raw(section, "Item" + number, "error", kCalculatorCaptionLength);
            page.Item[k] = read.Decode(caption);
            // The formula sits under the item's own caption, so equal captions share one.
            page.Formula[k] = read.Text(section, caption, "error");
            page.Prec[k] = read.Integer(section, "Prec" + number);
            page.Unit[k] = read.Text(section, "Unit" + number, "error", kCalculatorUnitLength);
        }
    }
}

// ---- table -----------------------------------------------------------------------------------

bool TCalculatorTable::Store(int number, TFilter filter, std::string& error) {
    // Numbers run from 1 to kCalculatorTableSize and map to slots 0 to size minus 1.
    if (number < 1 || number > kCalculatorTableSize) {
        error = "Only " + std::to_string(kCalculatorTableSize) + " calculators can be listed.";
        return false;
    }
    // A new category is listed before the slot is written; when the category list is full, neither
    // the table nor the list changes.
    if (std::find(categories_.begin(), categories_.end(), filter.Category) == categories_.end()) {
        if (static_cast<int>(categories_.size()) >= kCalculatorCategoryTableSize) {
            error = "Only " + std::to_string(kCalculatorCategoryTableSize) +
                    " calculator categories can be listed.";
            return false;
        }
        categories_.push_back(filter.Category);
    }
    auto& slot = filters_[static_cast<std::size_t>(number - 1)];
    // count_ counts filled slots, so replacing a calculator in a filled slot leaves it as it was;
    // the replaced filter's category stays listed until Clear.
    if (!slot)
        ++count_;
    slot = std::make_unique<TFilter>(std::move(filter));
    return true;
}

const TFilter* TCalculatorTable::Calculator(int number) const {
    if (number < 1 || number > kCalculatorTableSize)
        return nullptr;
    // Null for an empty slot as well as for a number out of range.
    return filters_[static_cast<std::size_t>(number - 1)].get();
}

void TCalculatorTable::Clear() {
    for (auto& slot : filters_)
        slot.reset();
    count_ = 0;
    categories_.clear();
}

// One table for the whole program, created at the first call.
TCalculatorTable& CalculatorTable() {
    static TCalculatorTable table;
    return table;
}

// ---- sheet -----------------------------------------------------------------------------------

TCalculatorSheet::TCalculatorSheet(const TFilter* filter) : filter_(filter) {
    // The sheet keeps only the filter's pointer and reads through it later, so the filter must
    // outlive the sheet; a null filter gives a sheet with no pages.
    inputs_.resize(static_cast<std::size_t>(InputPageCount()));
    for (int p = 0; p < InputPageCount(); ++p)
        inputs_[static_cast<std::size_t>(p)].resize(static_cast<std::size_t>(InputItemCount(p)));
    outputs_.resize(static_cast<std::size_t>(OutputPageCount()));
    for (int p = 0; p < OutputPageCount(); ++p)
        outputs_[static_cast<std::size_t>(p)].resize(static_cast<std::size_t>(OutputItemCount(p)));
}

int TCalculatorSheet::InputPageCount() const {
    // Pages beyond kShownCalculatorPages are read from the file but never get cells on the sheet.
    return filter_ ? std::clamp(filter_->InputPages, 0, kShownCalculatorPages) : 0;
}

int TCalculatorSheet::OutputPageCount() const {
    return filter_ ? std::clamp(filter_->OutputPages, 0, kShownCalculatorPages) : 0;
}

int TCalculatorSheet::InputItemCount(int page) const {
    // No null check: called only for a page below the page count, which is 0 without a filter.
    return std::clamp(filter_->InputPage.at(static_cast<std::size_t>(page)).Items, 0, kMaxCalculatorItems);
}

int TCalculatorSheet::OutputItemCount(int page) const {
    return std::clamp(filter_->OutputPage.at(static_cast<std::size_t>(page)).Items, 0, kMaxCalculatorItems);
}

// at() throws std::out_of_range for a page or item with no cell.
std::string& TCalculatorSheet::InputValue(int page, int item) {
    return inputs_.at(static_cast<std::size_t>(page)).at(static_cast<std::size_t>(item));
}

const std::string& TCalculatorSheet::OutputText(int page, int item) const {
    return outputs_.at(static_cast<std::size_t>(page)).at(static_cast<std::size_t>(item));
}

TExpressionPtr TCalculatorSheet::ResolveIdentifier(const std::string& identifier,
                                                   TParameterListPtr& parameters) {
    // Identifiers name plain values, so any parameter list is an error.
    if (parameters)
        throw EExpression("Identifier " + identifier + " does not require parameters");
    int found = -1;
    const std::string* formula = nullptr;
    const std::string* inputCaption = nullptr; // the row caption when the name is a value cell's
    // Every match overwrites the last, so an output caption wins over an input symbol of the same
    // name, and among equals the later page and item wins.
    for (int p = 0; p < InputPageCount(); ++p) {
        const auto& page = filter_->InputPage[static_cast<std::size_t>(p)];
        for (int k = 0; k < InputItemCount(p); ++k)
            if (page.Symbol[static_cast<std::size_t>(k)] == identifier) {
                found = kInputKeyBase + p * kMaxCalculatorItems + k;
                formula = &InputValue(p, k);
                inputCaption = &page.Item[static_cast<std::size_t>(k)];
            }
    }
    for (int p = 0; p < OutputPageCount(); ++p) {
        const auto& page = filter_->OutputPage[static_cast<std::size_t>(p)];
        for (int k = 0; k < OutputItemCount(p); ++k)
            if (page.Item[static_cast<std::size_t>(k)] == identifier) {
                found = kOutputKeyBase + p * kMaxCalculatorItems + k;
                formula = &page.Formula[static_cast<std::size_t>(k)];
                inputCaption = nullptr;
            }
    }
    // Null hands an unknown name back to the evaluator.
    if (!formula)
        return nullptr;
    // A value cell left empty is named, rather than reported as a formula that ends too soon.
    if (inputCaption != nullptr && formula->find_first_not_of(" \t") == std::string::npos)
        throw EPlacedExpression("Enter a value for \"" + *inputCaption + "\"");
    // What the user typed into a value cell is named with the cell's caption before the
    // evaluator's own words, which alone quote only a character ("o not appropriate").
    try {
        // The key, not the name, marks the cell on the resolving stack.
        return ParseReferenced(*formula, found, identifier);
    } catch (const EPlacedExpression&) {
        // An error already placed deeper in the chain passes through unchanged, so only the
        // innermost cell is named.
        throw;
    } catch (const EExpression& error) {
        // Output formulas keep the evaluator's message as it is, but as a placed error, so outer
        // cells do not wrap it again.
        throw EPlacedExpression(inputCaption ? "\"" + *inputCaption + "\": " + error.what()
                                             : std::string(error.what()));
    }
}

TExpressionPtr TCalculatorSheet::ParseReferenced(const std::string& formula, int key,
                                                 const std::string& identifier) {
    // A cycle shows as a key already on the stack. Example: output A refers to B and B to A.
    // Calculate parses A without pushing its key; B is pushed and parsed, A is pushed and parsed,
    // and A's reference to B finds B's key, reporting that B refers back to itself.
    if (std::find(resolving_.begin(), resolving_.end(), key) != resolving_.end())
        throw EPlacedExpression("The formula of " + identifier + " refers back to itself");
    resolving_.push_back(key);
    // Pops the key on return and on throw alike, so an error leaves no stale entry behind.
    struct Pop {
        std::vector<int>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{resolving_};
    // A referenced formula is parsed again at every reference; no tree is kept between references.
    return ParseExpression(formula, [this](const std::string& id, TParameterListPtr& parameters) {
        return ResolveIdentifier(id, parameters);
    });
}

std::optional<std::string> TCalculatorSheet::Calculate() {
    // Also nullopt on success; the caller tells the two apart only by the filter.
    if (!filter_)
        return std::nullopt;
    // Every top-level parse starts from an empty resolving stack.
    resolving_.clear();
    // One budget for the whole calculation: outputs that refer to each other many times over
    // cannot add up to hours of work.
    const TExpressionBudget budget;
    const TIdentifierResolver resolver = [this](const std::string& id, TParameterListPtr& parameters) {
        return ResolveIdentifier(id, parameters);
    };
    for (int p = 0; p < OutputPageCount(); ++p) {
        const auto& page = filter_->OutputPage[static_cast<std::size_t>(p)];
        for (int k = 0; k < OutputItemCount(p); ++k) {
            const auto item = static_cast<std::size_t>(k);
            try {
                const auto tree = ParseExpression(page.Formula[item], resolver);
                // The value is rounded to the item's Prec, then shown as text followed by a blank
                // and the unit, so an empty unit leaves a trailing blank.
                const double value = RoundToDecimals(page.Prec[item], tree->GetFloat());
                outputs_[static_cast<std::size_t>(p)][item] = FloatToText(value) + " " + page.Unit[item];
            } catch (const EExpression& error) {
                // Stops at the first failing output: outputs before it already hold their new
                // text, and those after it keep their old text.
                return std::string(error.what());
            }
        }
    }
    return std::nullopt;
}
