#include "platform/vcl/TestResponder.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Bridge.h"
#include "platform/vcl/Menus.h"

#include <QApplication>
#include <QHelpEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <utility>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// The toolkit's own entry for mouse input from the window system (the one
// its test library drives): the event goes the way the user's does, modal
// blocking included.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE
#include <thread>

namespace {
TTestResponder* activeResponder = nullptr;

Qt::KeyboardModifiers Modifiers(TShiftState s) {
  Qt::KeyboardModifiers m;
  if (s & ssShift) m |= Qt::ShiftModifier;
  if (s & ssCtrl) m |= Qt::ControlModifier;
  if (s & ssAlt) m |= Qt::AltModifier;
  return m;
}

QWidget* KeyTarget(TWinControl* c) {
  QWidget* w = c->Widget();
  if (!w) return nullptr;
  if (QWidget* f = w->focusWidget(); f && TControl::FromWidget(f) == c) return f;
  if (w->focusProxy()) return w->focusProxy();
  return w;
}

QString KeyText(WORD vk, TShiftState s) {
  if (s & (ssCtrl | ssAlt)) return {};
  if (vk >= 'A' && vk <= 'Z') return QString(QChar((s & ssShift) ? vk : vk - 'A' + 'a'));
  if (vk >= '0' && vk <= '9') return QString(QChar(vk));
  switch (vk) {
    case VK_RETURN: return "\r";
    case VK_ESCAPE: return QString(QChar(27));
    case VK_BACK: return QString(QChar(8));
    case VK_TAB: return "\t";
    case VK_SPACE: return " ";
    default: return {};
  }
}

void SendMouse(TControl* c, QEvent::Type type, TMouseButton b, int x, int y, TShiftState shift) {
  QWidget* w = c->Widget();
  if (!w) return;
  QPoint p(x, y);
  // The inner widget under the point takes the event, as it would on screen.
  if (QWidget* child = w->childAt(p); child && TControl::FromWidget(child) == c) {
    p = child->mapFrom(w, p);
    w = child;
  }
  Qt::MouseButton button = b == TMouseButton::mbRight ? Qt::RightButton
                           : b == TMouseButton::mbMiddle ? Qt::MiddleButton
                                                         : Qt::LeftButton;
  Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  if (type == QEvent::MouseMove) {
    button = Qt::NoButton;
    buttons = Qt::NoButton;
    if (shift & ssLeft) buttons |= Qt::LeftButton;
    if (shift & ssRight) buttons |= Qt::RightButton;
    if (shift & ssMiddle) buttons |= Qt::MiddleButton;
  }
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Modifiers(shift));
  QCoreApplication::sendEvent(w, &e);
}
}  // namespace

TTestResponder::TTestResponder() : previous_(activeResponder) {
  EnsureApplication();
  activeResponder = this;
}

TTestResponder::~TTestResponder() { activeResponder = previous_; }

TTestResponder* TTestResponder::Active() { return activeResponder; }

void TTestResponder::Record(TShownRecord record) {
  Shown.push_back(std::move(record));
  if (OnShown) OnShown(Shown.back());
}

std::vector<TShownRecord> TTestResponder::ShownOf(const std::string& kind) const {
  std::vector<TShownRecord> r;
  std::copy_if(Shown.begin(), Shown.end(), std::back_inserter(r), [&](const TShownRecord& s) { return s.Kind == kind; });
  return r;
}

void SendKey(TWinControl* c, WORD vk, TShiftState shift) {
  QWidget* w = KeyTarget(c);
  if (!w) return;
  int key = VirtualKeyToQtKey(vk);
  QString text = KeyText(vk, shift);
  Qt::KeyboardModifiers m = Modifiers(shift);
  if (vk == VK_DIVIDE) m |= Qt::KeypadModifier;
  QKeyEvent down(QEvent::KeyPress, key, m, text);
  QPointer<QWidget> alive(w);
  QCoreApplication::sendEvent(w, &down);
  if (!alive) return;  // the key closed and freed it
  QKeyEvent up(QEvent::KeyRelease, key, m, text);
  QCoreApplication::sendEvent(w, &up);
}

void SendKeyToFocus(WORD vk, TShiftState shift) {
  QWidget* w = QApplication::activePopupWidget();
  if (w && w->focusWidget()) w = w->focusWidget();
  if (!w) w = QApplication::focusWidget();
  if (!w) return;
  const int key = VirtualKeyToQtKey(vk);
  const QString text = KeyText(vk, shift);
  const Qt::KeyboardModifiers m = Modifiers(shift);
  QPointer<QWidget> alive(w);
  QKeyEvent down(QEvent::KeyPress, key, m, text);
  QApplication::sendEvent(w, &down);
  // The release goes where the keyboard is now.
  QWidget* now = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
  if (!now && alive) now = alive;
  if (!now) return;
  QKeyEvent up(QEvent::KeyRelease, key, m, text);
  QApplication::sendEvent(now, &up);
}

void SendText(TWinControl* c, const std::string& text) {
  // One key per character, also beyond the basic plane.
  for (char32_t cp : QString::fromStdString(text).toStdU32String()) {
    QWidget* w = KeyTarget(c);
    if (!w) return;
    QString ch = QString::fromUcs4(&cp, 1);
    bool upper = cp >= 'A' && cp <= 'Z';
    int key = (cp >= 'a' && cp <= 'z') ? Qt::Key_A + int(cp - 'a') : upper ? Qt::Key_A + int(cp - 'A')
            : (cp >= '0' && cp <= '9') ? Qt::Key_0 + int(cp - '0') : cp == ' ' ? Qt::Key_Space : 0;
    Qt::KeyboardModifiers m = upper ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent down(QEvent::KeyPress, key, m, ch);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, m, ch);
    QCoreApplication::sendEvent(w, &up);
  }
}

void SendMouseDown(TControl* c, TMouseButton b, int x, int y, TShiftState shift) {
  SendMouse(c, QEvent::MouseButtonPress, b, x, y, shift);
}

void SendMouseUp(TControl* c, TMouseButton b, int x, int y, TShiftState shift) {
  SendMouse(c, QEvent::MouseButtonRelease, b, x, y, shift);
}

void SendMouseMove(TControl* c, int x, int y, TShiftState shift) { SendMouse(c, QEvent::MouseMove, TMouseButton::mbLeft, x, y, shift); }

void SendMouseWheel(TControl* c, int x, int y, int delta, TShiftState shift) {
  QWidget* w = c->Widget();
  if (!w) return;
  QPoint p(x, y);
  QWheelEvent e(QPointF(p), QPointF(w->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton, Modifiers(shift),
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

void SendClick(TControl* c, int x, int y) {
  SendMouseDown(c, TMouseButton::mbLeft, x, y);
  SendMouseUp(c, TMouseButton::mbLeft, x, y);
}

void SendWindowClick(TControl* c, int x, int y, TShiftState shift) {
  QWidget* w = c ? c->Widget() : nullptr;
  if (!w) return;
  QWidget* top = w->window();
  top->winId();  // the window exists on the window system
  QWindow* win = top->windowHandle();
  if (!win) return;
  const QPoint local = w->mapTo(top, QPoint(x, y));
  const QPoint global = w->mapToGlobal(QPoint(x, y));
  // Far apart in time: two clicks never make a double click.
  static int stamp = 0;
  stamp += 10000;
  qt_handleMouseEvent(win, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Modifiers(shift),
                      stamp);
  qt_handleMouseEvent(win, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                      Modifiers(shift), stamp + 1);
  QCoreApplication::processEvents();
}

void SendHintRequest(TControl* c, int x, int y) {
  QWidget* w = c->Widget();
  QHelpEvent e(QEvent::ToolTip, QPoint(x, y), w->mapToGlobal(QPoint(x, y)));
  QApplication::sendEvent(w, &e);
}

void SendDoubleClick(TControl* c, int x, int y) {
  SendClick(c, x, y);
  SendMouse(c, QEvent::MouseButtonDblClick, TMouseButton::mbLeft, x, y, 0);
  SendMouseUp(c, TMouseButton::mbLeft, x, y);
}

namespace {
QImage GrabImage(TControl* c) {
  QWidget* w = c->Widget();
  if (!w) return {};
  QCoreApplication::processEvents();
  // On a real display the screen shows what the user sees; elsewhere the
  // widgets render themselves.
  if (QGuiApplication::platformName() == "xcb" && w->isWindow() && w->isVisible()) {
    if (QScreen* s = w->screen()) {
      QPixmap p = s->grabWindow(w->winId());
      if (!p.isNull()) return p.toImage().convertToFormat(QImage::Format_RGB32);
    }
  }
  return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
}  // namespace

bool GrabToPng(TControl* c, const std::string& fileName) {
  QImage img = GrabImage(c);
  return !img.isNull() && img.save(QString::fromStdString(fileName), "PNG");
}

namespace {
bool GrabOpenMenu(QMenu* menu, int x, int y, const std::string& fileName) {
  if (!menu) return false;
  menu->popup(QPoint(x, y));
  for (int i = 0; i < 200 && !menu->isVisible(); ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  QImage img;
  if (QGuiApplication::platformName() == "xcb" && menu->isVisible())
    if (QScreen* s = menu->screen()) img = s->grabWindow(menu->winId()).toImage();
  if (img.isNull()) img = menu->grab().toImage();
  menu->hide();
  QCoreApplication::processEvents();
  return !img.isNull() && img.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(fileName), "PNG");
}
}  // namespace

bool GrabMenuToPng(TMenuItem* item, int x, int y, const std::string& fileName) {
  return item && item->NativeAction() && GrabOpenMenu(item->NativeAction()->menu(), x, y, fileName);
}

bool GrabMenuToPng(TPopupMenu* menu, int x, int y, const std::string& fileName) {
  if (!menu) return false;
  if (menu->OnPopup) menu->OnPopup(menu);
  return GrabOpenMenu(qobject_cast<QMenu*>(menu->RootContainer()), x, y, fileName);
}

extern char** environ;

namespace {
const char* kVirtualDisplayFlag = "KORVAN_VIRTUAL_DISPLAY";

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= p.size();) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    if (access((p.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}
}  // namespace

bool OnVirtualDisplay() { return std::getenv(kVirtualDisplayFlag) != nullptr; }

std::string MakeXvfbAuthFile() {
  // Named after the process, so that a test can tell its own from those of
  // test programs running beside it.
  std::string file =
      (std::filesystem::temp_directory_path() / ("korvan-xauth-" + std::to_string(getpid()) + "-XXXXXX")).string();
  const int fd = mkstemp(file.data());
  if (fd < 0) return {};
  close(fd);
  return file;
}

std::vector<std::string> XvfbRunArgs(const std::string& screen, const std::string& authFile) {
  const int first = 100 + static_cast<int>(getpid() % 4000) * 8;
  // xvfb-run starts the command once a signal says the server is ready; with
  // several servers starting side by side the command was seen to start too
  // early, so it also waits (up to 10 s) for the server's socket.
  static const char* const kAwaitServer =
      "n=0; while [ ! -S \"/tmp/.X11-unix/X${DISPLAY#:}\" ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done;"
      " exec \"$@\"";
  return {"xvfb-run", "-a", "-n", std::to_string(first), "-f", authFile, "-s", screen, "sh", "-c", kAwaitServer, "sh"};
}

namespace {
// The child's note that it reached its display: the path of a file it writes
// once the toolkit is connected.
const char* kReachedDisplayFile = "KORVAN_VIRTUAL_DISPLAY_REACHED";
const char* kReachedDisplaySetting = "KORVAN_VIRTUAL_DISPLAY_REACHED=";

bool Reached(const std::string& file) {
  struct stat st {};
  return stat(file.c_str(), &st) == 0 && st.st_size > 0;
}

// "exit status 134 (signal 6: Aborted)": a shell reports a command ended by a
// signal as 128 + its number.
std::string Ending(int code) {
  std::string s = "exit status " + std::to_string(code);
  if (code > 128 && code < 128 + NSIG) s += " (signal " + std::to_string(code - 128) + ": " + strsignal(code - 128) + ")";
  return s;
}

// Only a child that never reached its display and ended as a failed
// connection ends is started again.
bool RunAgain(int code, bool reachedDisplay) {
  return !reachedDisplay && (code == 128 + SIGABRT || code == 128 + SIGSEGV);
}

// Inside a child, once the toolkit has connected to its display (the toolkit
// calls this after its platform has started, for whichever kind of
// application is made first): notes that for the parent.
void MarkVirtualDisplayReached() {
  const char* file = std::getenv(kReachedDisplayFile);
  if (!file || !*file) return;
  if (FILE* f = std::fopen(file, "a")) {
    std::fputs("reached\n", f);
    std::fclose(f);
  }
}
Q_COREAPP_STARTUP_FUNCTION(MarkVirtualDisplayReached)
}  // namespace

// Runs the filtered tests of this program in a child on a virtual display.
// Only a child that never reached its display is started again (a few times
// at most); a crash is reported on stderr with the filter and the signal.
int RunOnVirtualDisplay(const std::string& gtestFilter, std::string& whyNot) {
  if (!OnPath("Xvfb") || !OnPath("xvfb-run") || !OnPath("xauth")) {
    whyNot = "Xvfb, xvfb-run or xauth is not installed";
    return -1;
  }
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    whyNot = "the test program cannot be found";
    return -1;
  }
  self[n] = 0;
  std::string reachedFile = (std::filesystem::temp_directory_path() / "korvan-display-XXXXXX").string();
  const int fd = mkstemp(reachedFile.data());
  if (fd < 0) {
    whyNot = "no scratch file for the child's start can be made";
    return -1;
  }
  close(fd);
  const std::string authFile = MakeXvfbAuthFile();
  if (authFile.empty()) {
    std::remove(reachedFile.c_str());
    whyNot = "no file for the virtual display's authority can be made";
    return -1;
  }
  std::vector<std::string> args = XvfbRunArgs("-screen 0 1024x768x24", authFile);
  args.insert(args.end(), {self, "--gtest_filter=" + gtestFilter, "--gtest_brief=1"});
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("DISPLAY=", 0) == 0 ||
        v.rfind(kReachedDisplaySetting, 0) == 0)
      continue;
    env.push_back(v);
  }
  static const char* const kChildSettings[] = {"QT_QPA_PLATFORM=xcb", "KORVAN_VIRTUAL_DISPLAY=1"};
  for (const char* setting : kChildSettings) env.emplace_back(setting);
  std::string reachedSetting = kReachedDisplaySetting;
  reachedSetting += reachedFile;
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(reachedSetting.data());
  envp.push_back(nullptr);
  // With several servers starting at once a child now and then could not
  // reach its new server: the toolkit then aborts it (134), or it faults as
  // the server goes away under it (139). Only such a child, which never
  // reached its display, is started again, a few times at most; one that
  // crashed after it had its display is reported at once.
  const int kRuns = 3;
  int code = 255;
  // The child gets only the standard streams: a copy of the test runner's
  // output held open by a server that outlived its run (a captured stream
  // keeps one) would keep the runner waiting for the end of that output.
  posix_spawn_file_actions_t streamsOnly;
  posix_spawn_file_actions_init(&streamsOnly);
  posix_spawn_file_actions_addclosefrom_np(&streamsOnly, 3);
  for (int run = 1; run <= kRuns; ++run) {
    truncate(reachedFile.c_str(), 0);
    pid_t pid;
    if (posix_spawnp(&pid, "xvfb-run", &streamsOnly, nullptr, argv.data(), envp.data()) != 0) {
      whyNot = "xvfb-run could not be started";
      code = -1;
      break;
    }
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != pid) {
      std::fprintf(stderr, "The run of %s on a virtual display was lost: %s\n", gtestFilter.c_str(), strerror(errno));
      code = 255;
      break;
    }
    if (WIFSIGNALED(status)) {
      code = 128 + WTERMSIG(status);
      std::fprintf(stderr, "The run of %s on a virtual display was ended by signal %d: %s\n", gtestFilter.c_str(),
                   WTERMSIG(status), strsignal(WTERMSIG(status)));
      break;
    }
    code = WEXITSTATUS(status);
    const bool reached = Reached(reachedFile);
    if (RunAgain(code, reached) && run < kRuns) {
      std::fprintf(stderr, "The run of %s did not reach its virtual display (%s); it is started again.\n",
                   gtestFilter.c_str(), Ending(code).c_str());
      continue;
    }
    if (code > 128 && code < 128 + NSIG)
      std::fprintf(stderr, "The run of %s on a virtual display crashed %s: %s.\n", gtestFilter.c_str(),
                   reached ? "after it had reached its display" : "and never reached its display", Ending(code).c_str());
    break;
  }
  posix_spawn_file_actions_destroy(&streamsOnly);
  std::remove(reachedFile.c_str());
  std::remove(authFile.c_str());
  return code;
}

bool GrabScreenToPng(const std::string& fileName) {
  QCoreApplication::processEvents();
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return false;
  QPixmap p = s->grabWindow(0);
  return !p.isNull() && p.save(QString::fromStdString(fileName), "PNG");
}

bool WaitUntilShown(TControl* c, int ms) {
  QWidget* w = c->Widget();
  if (!w) return false;
  QWidget* top = w->window();
  auto shown = [top] { return top->windowHandle() && top->windowHandle()->isExposed(); };
  for (int waited = 0; waited < ms && !shown(); waited += 20) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A few more rounds, so that what was shown is also drawn.
  for (int i = 0; i < 5; ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return shown();
}

TGrab Grab(TControl* c) {
  QImage img = GrabImage(c);
  TGrab g;
  g.Width = img.width();
  g.Height = img.height();
  g.Pixels.resize(size_t(g.Width) * size_t(g.Height));
  for (int y = 0; y < g.Height; ++y) {
    auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < g.Width; ++x) {
      QRgb p = line[x];
      g.Pixels[size_t(y) * size_t(g.Width) + size_t(x)] = RGB(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)));
    }
  }
  return g;
}

TColor TGrab::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return clNone;
  return Pixels[size_t(y) * size_t(Width) + size_t(x)];
}

int TGrab::ShownPixels() const {
  if (Pixels.empty()) return 0;
  const TColor background = Pixel(Width - 3, Height - 3);
  int n = 0;
  for (uint32_t p : Pixels) n += TColor(p) != background;
  return n;
}
