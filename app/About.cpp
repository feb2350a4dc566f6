// The About box model: program name, version, the program file's date.
#include "app/About.h"

#include "app/FormMain.h"
#include "core/Dates.h"
#include "core/Numbers.h"

#include <ctime>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>

#ifndef ARDOLIN_VERSION
#error "ARDOLIN_VERSION must come from the build (the project version)"
#endif

namespace {

// The lines the constructor puts into RichEdit1, in this order.
const char *const kAboutText[] = {
    "Programmets volymberäkning bygger på ett antagande",
    "om helt linjär avsmalning mellan diametervärdena.",
    "",
    "Stockar volymberäknas inte:",
    "- om det saknas två diametervärden i följd",
    "- om det först diametervärdet (med höjd>0) saknas på",
    "rotstocken",
    "- om stockens totala längd eller toppdiameter saknas",
    "- om antalet diametervärden (inkl topp) understiger tre",
    "",
    "Stockar utesluts helt ur analyser om två efterföljande",
    "diametervärden är högre.",
    "",
    "Längdvärden utesluts om toppdiameter eller om",
    "samtliga övriga kontrolldiametrar saknas.",
    "",
    "Mätvärden anses saknade om värdet är noll.",
    "",
    "Medeldifferensen för längd och diameter är aritmetiska",
    "medelvärden (total differens/antal observationer)",
    "medan det är ett",
    "volymvägt medelvärde för volymen (total",
    "volymdifferens/total kontrollvolym).",
    "",
    "Förklaring",
    "Kalibreringspotential = teoretisk möjlig",
    "förbättring om maskinen kalibrerats perfekt",
    "Defekt stam = stam med stock som ej ingår pga",
    "saknade diametrar, längd eller stigande",
    "diametrar",
};

// The four numbers of the compiled-in version ("3.0.0.1"); missing parts are 0.
void VersionNumbers(int (&v)[4]) {
  // Worked example: "3.0.1" gives 3, 0, 1, 0. Once the string is used up, pos stands at its end,
  // the part is "" and the number stays 0. A part that is not a whole number also gives 0.
  const std::string s = ARDOLIN_VERSION;
  std::size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    v[i] = 0;
    std::size_t end = s.find('.', pos);
    std::string part = s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    std::int32_t n = 0;
    if (TryStrToInt(part, n)) v[i] = n;
    if (end == std::string::npos) {
      pos = s.size();
    } else {
      pos = end + 1;
    }
  }
}

bool IsRunningProgram(const std::string &fileName) {
  const std::string self = ProgramFileName();
  if (self.empty()) return false;
  std::error_code ec;
  // This is false when the running program's name is unknown, when either file cannot be reached,
  // or when the two names are different files.
  return std::filesystem::equivalent(fileName, self, ec) && !ec;
}

} // namespace

std::string GetFileVersionText(const std::string &fileName, const std::string &format) {
  // Only an empty name or the running program's own file gets the compiled-in version; any other
  // file gives "".
  if (!fileName.empty() && !IsRunningProgram(fileName)) return std::string();
  int v[4];
  VersionNumbers(v);
  std::string out;
  int next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && next < 4) {
      out += IntToStr(v[next++]);
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::string ProgramFileDateText(const std::string &fileName) {
  const std::string kError = "File date error/Fil datum fel";
  if (fileName.empty()) return kError;
  struct stat st {};
  if (stat(fileName.c_str(), &st) != 0) return kError;
  const std::time_t t = st.st_mtime;
  std::tm local{};
  if (!localtime_r(&t, &local)) return kError;
  TDateTime d = 0;
  // tm_year counts from 1900 and tm_mon from 0.
  if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, d)) return kError;
  // tm_sec may be 60, on a leap second, so it is held at 59.
  d += EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, 0);
  return DateTimeToStr(d);
}

TfrmAboutBox::TfrmAboutBox() {
  Form.SetCaption("Om");
  ProductName.SetCaption("Ardolin");
  // FormCreate replaces this with the compiled-in version.
  Version.SetCaption("Version 0.02 Beta");
  GroupBox4.SetCaption("Datum");
  Label1.SetCaption("Kompilering:");
  Button1.SetCaption("OK");
  Button1.OnClick = [this](TControl *s) { Button1Click(s); };
  std::vector<std::string> lines(std::begin(kAboutText), std::end(kAboutText));
  RichEdit1.SetLines(std::move(lines));
}

void TfrmAboutBox::FormCreate(const std::string &programFile) {
  // The date of the file that is running, whatever it is called.
  lblDate.SetCaption(ProgramFileDateText(programFile));
  // The empty name asks for the running program's version.
  Version.SetCaption("Version " + GetFileVersionText(std::string(), "%d.%d.%d.%d") + ", Developer");
}

int TfrmAboutBox::ShowModal() {
  // The result starts at mrNone so that a hook which returns without OK leaves no earlier result.
  // Without a hook, the box closes at once with OK.
  ModalResult = mrNone;
  if (ShowModalHook) {
    ShowModalHook();
  } else {
    ModalResult = mrOk;
  }
  return ModalResult;
}

void TfrmAboutBox::Button1Click(TControl *) {
  ModalResult = mrOk;
  if (CloseHook) CloseHook();
}
