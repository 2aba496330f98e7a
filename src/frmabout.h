// The about box: the product's name, version, copyright and origin, with the
// maker's logo, which opens the maker's home page when clicked. One instance,
// created hidden at start-up and shown modally again and again.
#pragma once

#include <QDialog>
#include <QPoint>

class QFrame;
class QLabel;
class QPushButton;

// The maker's home page, the program's only built-in setting.
inline constexpr char makerHomePage[] = "https://www.example.org/pikolor/";

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  // Shows the box modally and returns when it has been closed, with
  // QDialog::Accepted after "OK" or Enter, QDialog::Rejected after the close
  // button or Alt+F4. The first showing is centred on the screen; every
  // later one puts the box where it was when it was last closed. On Wayland
  // the compositor places it instead, since xdg-shell lets a client place no
  // window of its own (docs/window-managers.md).
  int ShowModal() { return exec(); }

  QFrame* Panel1;
  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* Copyright;
  QLabel* Comments;
  QPushButton* OKButton;

  void OKButtonClick();
  void ProgramIconClick();

  void setVisible(bool visible) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeOnFirstShowing();

  bool shownBefore_ = false;
  QPoint lastPosition_;
  bool iconPressed_ = false;
};

extern TAboutBox* AboutBox;
