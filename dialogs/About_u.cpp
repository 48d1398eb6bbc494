#include "dialogs/About_u.h"

#include "dialogs/DialogParts.h"
#include "quillnote_version.h"
#include "ui/look.h"
#include "ui/windows.h"

TAboutApp::TAboutApp(QWidget* parent) : QWidget(parent) {
  dialogs::makeDialog(this, QStringLiteral("About Quillnote"), QSize(412, 281));
  using Form = TAboutApp;  // the window's class, so that the rows stay short
  using ui::Fit;
  using ui::Kind;
  static constexpr ui::Row<Form> kControls[] = {
      {.kind = Kind::Picture,
       .name = "BackGround",
       .rect = {0, 8, 412, 273},
       .picture = "dialog_bg",
       .decodeWhenShown = true,
       .leftOut = true},
      {.kind = Kind::Frame, .frame = dialogs::dialogFrame("About Quillnote", {-6, 0, 418, 25})},
      {.kind = Kind::Label,
       .name = "appname",
       .rect = {58, 51, 129, 39},
       .text = "Quillnote",
       .px = 21,
       .colour = ui::rgb::White},
      {.kind = Kind::Picture,
       .name = "icon",
       .rect = {21, 54, 31, 36},
       .picture = "about_icon",
       .fit = Fit::Proportional,
       .decodeWhenShown = true,
       .leftOut = true},
      {.kind = Kind::Picture,
       .name = "Image1",
       .rect = {21, 117, 61, 65},
       .picture = "about_round",
       .fit = Fit::Proportional,
       .decodeWhenShown = true,
       .leftOut = true},
      {.kind = Kind::Label,
       .name = "Label1",
       .rect = {58, 73, 87, 17},
       .text = QUILLNOTE_VERSION,
       .px = 11,
       .colour = ui::rgb::White},
      {.kind = Kind::Label,
       .name = "Label2",
       .rect = {88, 124, 281, 21},
       .text = "Made by the Quillnote developers",
       .px = 19,
       .colour = ui::rgb::White},
      {.kind = Kind::Label,
       .name = "Label3",
       .rect = {88, 151, 273, 21},
       .text = "Free to use. Keep learning!",
       .px = 16,
       .colour = ui::rgb::White},
      {.kind = Kind::DefaultButton,
       .name = "Button1",
       .rect = {162, 231, 75, 25},
       .text = "Return",
       .handler = &Form::Button1Click},
  };
  ui::build(this, kControls);
  ui::centreOnFirstShow(this);
}

void TAboutApp::Button1Click() {
  close();
}

void TAboutApp::ShowAbout(QWidget* opener) {
  ui::showFor(this, opener);
}
