// The main window's Swedish and English texts as tables (captions, combo items, grid headers
// and row labels, chart texts, menu captions), and the routines that write one language's set
// into the controls. The routines find controls by name, so they work on any form model.
#pragma once
#include "ui/Control.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

// Finds a control of the main window by its name; nullptr when there is none.
using TControlLookup = std::function<TControl *(const std::string &name)>;

// One text in both languages. nullptr means that language's set writes nothing there.
// Placeholders, filled in when the text is written: {N} the tolerance, {C} the comparison
// text, {today} the current date, {blanks} the run of blanks that pads result labels.
struct TTextPair {
  const char *Swedish;
  const char *English;
  const char *For(bool swedish) const { return swedish ? Swedish : English; }
};

// The caption of a control, tab sheet or menu item.
struct TCaptionText {
  const char *Control;
  TTextPair Text;
};

struct TComboItemText {
  const char *Combo;
  int Item;
  TTextPair Text;
};

// A cell of a string grid, as (column, row).
struct TCellText {
  const char *Grid;
  int Col;
  int Row;
  TTextPair Text;
};

enum class TChartPart { Title, Foot, LeftAxis, BottomAxis, SeriesTitle };
// Which comparison a text is for: the machine-operator comparison (index 0) or any other.
enum class TComparisonPick { Any, Operator, Auditor };

// A chart text. Title and Foot replace only the first line; Series is used by SeriesTitle.
struct TChartText {
  const char *Chart;
  TChartPart Part;
  int Series;
  TComparisonPick Pick;
  TTextPair Text;
};

// Texts that follow the dimension (0 diameter, 1 length, 2 volume).
struct TDimensionCellText {
  int Dimension;
  TCellText Cell;
};
struct TDimensionCaptionText {
  int Dimension;
  TCaptionText Caption;
};
struct TDimensionChartText {
  int Dimension;
  TChartText Chart;
};

// The blanks that follow the padded labels of grdResult and grdResult2b.
extern const char *const kResultLabelBlanks;

// The tables, in the order the language routine writes them.
std::span<const TComboItemText> ComboItemTexts();
std::span<const TCellText> GridHeaderTexts();       // headers and row labels of the result grids
std::span<const TCaptionText> ControlCaptionTexts(); // captions of controls and tab sheets
std::span<const TCaptionText> ExplanationTexts();   // RichEdit3, RichEdit4: one line each
std::span<const TDimensionCellText> DimensionCellTexts();
std::span<const TDimensionCaptionText> DimensionCaptionTexts();
std::span<const TDimensionChartText> DimensionChartTexts();
std::span<const TChartText> ChartTexts();
std::span<const TCaptionText> MenuCaptionTexts();
std::span<const TCellText> AlarmAndOverviewTexts();
std::span<const TCellText> StemProfileTexts();
std::span<const TCellText> CalibrationHeaderTexts();
// Captions of the visible tool buttons: the design shows pictures only, so these texts are
// the window's own, given in both languages.
std::span<const TCaptionText> ToolButtonCaptionTexts();

// Status bar feedback of the window where a command itself says nothing.
enum class TFeedback {
  NoFilesToAnalyse,  // "Generate report" with no file listed
  Copied,            // a copy command put its text or picture on the clipboard
  Printed,           // a print command handed its pages to the printer
  PrintCancelled,    // the print dialog was closed without printing
  NoFilesInDatabase, // "Generate report" with an active database that holds no file
  NoUsableFiles,     // "Generate report" with every listed file marked not used
};
const char *FeedbackText(TFeedback f, bool swedish);

// The message when the desktop has no program to open a written workbook with.
std::string CannotOpenWorkbookText(const std::string &path, bool swedish);

// Everything the language routine reads besides the controls it writes.
struct TLanguageInputs {
  bool Swedish = true;
  int Tolerance = 0;          // N: the integer in edtDev
  int Dimension = 0;          // item index of cmbDim; below 0 counts as diameter
  int Comparison = 0;         // item index of CmbCtrlType; 0 picks the operator texts
  std::string ComparisonText; // C: the selected item of CmbCtrlType
  std::string Today;          // date for the chart feet, "yyyy-mm-dd"
};

// Reads the inputs from edtDev, cmbDim and CmbCtrlType, with today's date. Call it after the
// combo texts are written, so that C is in the new language. A non-integer in edtDev throws
// EConvertError before anything is written; a missing control leaves its default.
TLanguageInputs ReadLanguageInputs(const TControlLookup &lookup, bool swedish);

// Writes the items of cmbDim, cmbSpcs, cmbStmType and CmbCtrlType in one language, keeping
// each item index, then selects item 0 in every one of them that has no selection.
void ApplyComboTexts(const TControlLookup &lookup, bool swedish);

// Writes every other text of one language: the tables above in order, then the unit cells of
// grdResult and the unit labels. Cells and captions the set does not name keep their text;
// with a dimension index above 2 no dimension text and no unit is written.
void ApplyLanguageTexts(const TControlLookup &lookup, const TLanguageInputs &in);

// The unit of a dimension: "mm" (diameter, and any index below 0), "cm", "%"; empty above 2.
std::string DimensionUnit(int dimension);

// The caption of the menu item Language1 while the window speaks the given language: it
// always names the other language. Language1Click flips the flag, then writes this for the
// new language.
const char *LanguageMenuCaption(bool swedish);

// Every control name the texts read or write, sorted, once each.
std::vector<std::string> LanguageTextControlNames();

// The names that the lookup does not find, or finds as a control of the wrong kind for what
// is written there (grids, combos, charts, rich edits, the edit edtDev), and chart series
// that a series title needs as "Chart5 series 3". Empty when the form model is complete.
std::vector<std::string> MissingLanguageTextControls(const TControlLookup &lookup);
