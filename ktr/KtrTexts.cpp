// The texts the .ktr interpretation writes to MemoLog while reading: the machine's rejection
// and calibration logs per file, the bark-function and sampling settings per stem.
#include "core/Numbers.h"
#include "ktr/KtrInterpreter.h"

namespace {
// The separator written before each block heading: 56 asterisks.
const std::string kStars56(56, '*');

// A MemoLog line's caption for a variable, Swedish and English.
struct TCaption {
  // The variable number and type that LogCaptions hands to LogKtrVar. The context's
  // SwedishLanguage flag picks between the two captions at each call.
  int Var;
  int Type;
  const char *Swedish;
  const char *English;
};

// Rejection-log captions for variable 38, types 6 to 10, logged in this order from row 1. The
// Swedish and English texts are identical here, so the block reads the same in both languages.
const TCaption kRejection[] = {
    {38, 6, " - Antal avverkade stammar:          ", " - Antal avverkade stammar:          "},
    {38, 7, " - Antal avvisade slumpstammar    ", " - Antal avvisade slumpstammar    "},
    {38, 8, " - Stamnr för avvisade               ", " - Stamnr för avvisade               "},
    {38, 9, " - Datum för avvisade stammar ", " - Datum för avvisade stammar "},
    {38, 10, " - Orsak till avvisning                 ", " - Orsak till avvisning                 "},
};

// Length-calibration captions for variables 40, 41, 42, 46 and 47. FileLogBlocks logs them once
// per file, searching from row 1.
const TCaption kLengthCalibration[] = {
    {40, 1, " - Antal längdkalibreringar                 ",
     " - No of length calibrations                 "},
    {40, 2, " - Antal kalibrerade längdklasser/trslg ",
     " - No of calibrated lengthclasses/species                  "},
    {40, 3, " - Antal längdpositioner/kalibr & trslg ",
     " - No of length positions/kalibration & species                 "},
    {41, 4, " - Kalibreringsdatum för längd              ",
     " - Calibration dates for length                "},
    {42, 1, " - Kalibreringsorsak för längd               ",
     " - Calibration reason for length                 "},
    {42, 2, " - Kod för kalibreringsorsak (längd)         ",
     " - COde for calibration reason (length)                 "},
    {46, 1, " - Längd-positioner                           ",
     " - Length positions                 "},
    {47, 1, " - Korrigering per längd-position             ",
     " - Correction per length position                 "},
    {47, 2, " - Korrigering per längd-position, rotstock",
     " - Correction per length position, butt log                 "},
};

// Diameter-calibration captions for variables 43, 44, 45, 48 and 49. They are logged right after
// the length block, also from row 1.
const TCaption kDiameterCalibration[] = {
    {43, 1, " - Antal diameterkalibreringar               ",
     " - No of diameter calibrations                 "},
    {43, 2, " - Antal kalibrerade diameterklasser/trslg ",
     " - No of calibrated diameter classes/species                 "},
    {43, 3, " - Antal diameter positioner/kalibr & trslg ",
     " - No of diameter positions/calibration & species                 "},
    {44, 4, " - Kalibreringsdatum för diameter             ",
     " - Calibrationdate for diameter                 "},
    {45, 1, " - Kalibreringsorsak för diameter             ",
     " - Calibration reason for diameter                 "},
    {45, 2, " - Kod för kalibreringsorsak                 ",
     " - Code for calibration reason                 "},
    {48, 1, " - Diameterpositioner                        ",
     " - Diameter positions                 "},
    {49, 1, " - Korrigering per diameter position          ",
     " - Correction per diameter position                 "},
    {49, 2, " - Diameterkorrigering, konstant \"a\" i regression ",
     " -  Diameter correction, constant \"a\" in regression                "},
    {49, 3, " - Diameterkorrigering, faktor \"b\" i regression ",
     " - Diameter correction, factor \"b\" in regression                 "},
};

// Bark-function captions for variables 112 and 113, types 1 to 4, logged per stem from the start
// row that StemLogBlocks chooses. Variable 113_7 is handled apart from this table.
const TCaption kBark[] = {
    {112, 1, " - Antal barkparametrar (VMR)                ", " - Antal barkparametrar (VMR)                "},
    {112, 2, " - Antal gränsdiam, HKS                      ", " - Antal gränsdiam, HKS                      "},
    {113, 1, " - Barkparametrar, VMR                       ", " - Barkparametrar, VMR                       "},
    {113, 2, " - Gränsdiam, HKS                            ", " - Gränsdiam, HKS                            "},
    {113, 3, " - Diam avdrag, HKS                          ", " - Diam avdrag, HKS                          "},
    {113, 4, " - Latitud, VMR                              ", " - Latitud, VMR                              "},
};

// Sampling captions for variable 361, searched from the stem's own row. Each stem therefore shows
// the rows at or after its variable 110. Type 2 has no entry.
const TCaption kSamplingStem[] = {
    {361, 1, " - Uttagsprincip, 1=Alla, 2=Slumpat     ", " - Uttagsprincip, 1=Alla, 2=Slumpat     "},
    {361, 3, " - Frekvens                                           ", " - Frekvens                                           "},
    {361, 4, " - Typ, 1=Antal, 2=Tid, 3=Volym         ", " - Typ, 1=Antal, 2=Tid, 3=Volym         "},
    {361, 5, " - Min DBH                                            ", " - Min DBH                                            "},
    {361, 6, " - Stocknr för slumpning                        ", " - Stocknr för slumpning                        "},
    {361, 7, " - Starttid                                           ", " - Starttid                                           "},
    {361, 8, " - Sluttid                                            ", " - Sluttid                                            "},
};

// Captions for variable 361, types 21 to 26. StemLogBlocks searches these from row 1 for every
// stem, not from the stem's row.
const TCaption kSamplingFile[] = {
    {361, 21, " - Frekvens                                           ", " - Frekvens                                           "},
    {361, 22, " - Typ, 1=Antal, 2=Tid, 3=Volym         ", " - Typ, 1=Antal, 2=Tid, 3=Volym         "},
    {361, 23, " - Min DBH                                            ", " - Min DBH                                            "},
    {361, 24, " - Stocknr för slumpning                        ", " - Stocknr för slumpning                        "},
    {361, 25, " - Starttid                                           ", " - Starttid                                           "},
    {361, 26, " - Sluttid                                            ", " - Sluttid                                            "},
};

// Caption of the bark type. It is logged with 113_7 when the file has that variable; otherwise it
// opens a guessed line.
const char *const kBarkTypeCaption = " - Typ av bark-funktion 1=VMR 2=Tysk (HKS) 3=SF Tall 4=SF Gran";

// Logs every entry of a table in table order, all from the same start row. N comes from the
// array's type, so a table grows by adding an entry and nothing else.
template <std::size_t N>
void LogCaptions(TKtrContext &ctx, const TCaption (&table)[N], int startRow) {
  for (const TCaption &c : table)
    LogKtrVar(ctx, c.Var, c.Type, startRow, ctx.SwedishLanguage ? c.Swedish : c.English);
}
} // namespace

// Writes the rejection log, then the calibration logs for length and diameter, all searched from
// row 1. The two calibration blocks share one separator and are parted by an empty line written
// through Log instead of LogUnlessBatch.
void TKtrInterpreter::FileLogBlocks() {
  LogUnlessBatch(kStars56);
  LogUnlessBatch(Lang("Avvisnings-logg", "Rejection log"));
  LogCaptions(ctx_, kRejection, 1);
  LogUnlessBatch(kStars56);
  LogUnlessBatch(Lang("Kalibrerings-logg längd", "Calibration log length"));
  LogCaptions(ctx_, kLengthCalibration, 1);
  Log("");
  LogUnlessBatch(Lang("Kalibrerings-logg diameter", "Calibration log diameter"));
  LogCaptions(ctx_, kDiameterCalibration, 1);
}

// Stems calls this before it increments the stem count, so n is the zero-based index of the stem
// being read. The Swedish heading adds one, so the first stem (n = 0) is headed "stam 1".
void TKtrInterpreter::StemLogBlocks(TXXStm &S) {
  const int n = ctx_.StemCount;
  LogUnlessBatch(kStars56);
  LogUnlessBatch(Lang("Inställningar barkfunktion, stam " + std::to_string(n + 1),
                      "Bark settings, stam " + std::to_string(n)));
  // The bark captions start at the stem's row when a 112_1 lies at or after it. Otherwise they
  // start at row 1, so a stem after the file's last 112_1 is searched from the file's start.
  const int start = Find(112, 1, stemRow_) != -1 ? stemRow_ : 1;
  LogCaptions(ctx_, kBark, start);
  // With a 113_7, the bark type is logged as read. Without one, a missing 112_1 or a 112_1 whose
  // first value is 0 gives a guessed type: 3 for species 1, 4 for any other. This is the same
  // 3-or-4 choice as the fallback in StemFields.
  if (Find(113, 7, start) != -1) {
    LogKtrVar(ctx_, 113, 7, start, kBarkTypeCaption);
  } else {
    const int r = Find(112, 1, start);
    const std::int32_t parameters = r == -1 ? 0 : IntAt(r, 1);
    if (parameters == 0)
      Log(std::string(kBarkTypeCaption) + "\t (var112_t1): \t" + (S.Spcs == 1 ? "Troligen 3" : "Troligen 4"));
  }
  LogUnlessBatch(kStars56);
  LogUnlessBatch(Lang("Inställningar slumpning stam " + std::to_string(n + 1),
                      "Sampling / frequency settings, stam " + std::to_string(n)));
  // Types 1 and 3 to 8 are searched from the stem's row; types 21 to 26 are searched from row 1.
  LogCaptions(ctx_, kSamplingStem, stemRow_);
  LogCaptions(ctx_, kSamplingFile, 1);
}
