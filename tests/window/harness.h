// Drives the real game in a window: a virtual X server for the whole test
// program, a scratch run directory per game, keys through the X server,
// pixels read back from the window, message boxes and sound captured.
// Tests wait for what they expect to see, with a deadline, never a fixed
// time; an X error fails the test that made it.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screens/screen_regions.h"
#include "virtual_display.h"
#include "waiting.h"

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Where the game's 640x480 picture lies on the virtual desktop: its top
// left, its size there (w x h), the whole scale k of its pixels or 0 when
// it is smoothed to a size of no whole scale (-1 while the window has a
// size the tests do not expect), and the window it is drawn in.
struct PictureGeometry {
    int x = 0, y = 0, scale = 1;
    int w = SCREEN_W_PX, h = SCREEN_H_PX;
    int window_x = 0, window_y = 0, window_w = 0, window_h = 0;
};
// How a test expects the picture in its window: filling it at 4:3, at a
// whole scale, or as the game does with no scale chosen (filling its
// window or the screen, which at a window's opening size is a whole scale).
enum class PictureFit { DEFAULT, FILL, WHOLE };

// A 640x480 picture of the window, or the window itself pixel for pixel.
struct Shot {
    int w = 0, h = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y * w + x)]; }
    void save_png(const std::string& name) const;  // under the test-screens folder
};


// A test that runs longer than the watchdog's usual deadline by design (a
// whole game by the clock) says how long it may take.
void allow_test_time(int seconds);
// Waits until a file can be read and its text satisfies the condition (by
// default: it exists); false when the time is up.
bool wait_for_file(const std::string& path,
                   const std::function<bool(const std::string&)>& holds = nullptr,
                   int timeout_ms = WAIT_MS);
// Fails the running test with the X errors it made since the last call:
// Xlib's own handler would have ended the whole program at the first one.
// Pictures and the end of a game run report them.
void report_x_errors();
// CPU seconds (user and system) of a process or thread, from its /proc stat
// file; 0 when it cannot be read.
double stat_cpu_seconds(const std::string& path);
// Milliseconds on a monotonic clock, for tests that measure time.
double now_ms();

// The capture records what the mixer makes, 44100 frames a second of
// 16-bit stereo, faster than real time: waiting for a number of bytes waits
// for that much sound, whatever the load.
constexpr size_t QUARTER_SECOND_BYTES = 44100 * 2 * 2 / 4;

class GameRun {
public:
    GameRun();
    ~GameRun();

    const std::string& dir() const { return dir_; }
    // Replaces the linked "images" folder by a real one with links to each
    // picture, so that a test can remove or replace single pictures.
    std::string own_images();
    // Replaces a linked data file by a copy the test may change.
    std::string own_file(const std::string& name);

    // Takes the sound capture away: the game finds no sound device at all.
    void without_sound_device();
    // The next start writes standard error into a pipe the test holds open
    // until end_error_reader(), as a terminal that goes away under
    // `dorvanel 2>&1 | tee log`; nothing goes to stderr.log then.
    void errors_to_pipe();
    // Closes the pipe's reading end: the game's next message meets no reader.
    void end_error_reader();
    // The next start leaves this standard descriptor (0, 1 or 2) closed, as
    // a launcher that runs `dorvanel 2>&-` does.
    void close_at_start(int fd) { closed_fd_ = fd; }
    // Runs the game in another directory than the run directory.
    void set_working_dir(const std::string& dir) { cwd_ = dir; }
    // Starts the game, or another program of ours, in the run directory.
    void start(const std::string& program = GAME_DIR "/dorvanel",
               const std::vector<std::string>& args = {});
    // Starts it as a player without root's rights: user and group PLAYER_ID
    // (through setpriv) when the tests run as root, else the user running them.
    void start_as_player(const std::string& program = GAME_DIR "/dorvanel");
    static constexpr int PLAYER_ID = 65534;  // nobody / nogroup
    // Waits until the window is up and shows its first frame.
    bool wait_for_window(int timeout_ms = WAIT_MS);
    // Waits for the process to end; -1 if it is still running after the time.
    int wait_exit(int timeout_ms = WAIT_MS);
    // Waits for the process to end as wait_exit does, timing it: how long
    // it took, and how much of that a thread of the game was seen waiting
    // on the disk (looked at every 10 ms). A sync held up by other programs'
    // writes is the machine's delay, not the game's.
    struct Ending { int status; double ms; double on_disk_ms; };
    Ending time_exit(int timeout_ms = WAIT_MS);
    // Ends the game at once with SIGKILL.
    void kill_now();
    // Stops the game (SIGSTOP) while it sleeps between frames, never while
    // it sends one, so that its last frame reaches the screen whole. False
    // when no such moment came within the time.
    bool stop_between_frames(int timeout_ms = WAIT_MS);
    bool running();
    // Whether a thread of the running game waits on the disk now (in fsync,
    // or in the kernel's uninterruptible wait for storage): held up by slow
    // storage, not hung.
    bool waiting_on_disk() const;
    // One line per thread of the running game: its id, state, system call
    // and where in the kernel it waits, for telling why it did not end.
    std::string threads() const;

    // How the picture is expected to lie in the window from now on; at
    // WHOLE, the scale chosen (centred), or 0 for the largest that fits.
    void expect_picture(PictureFit fit, int whole_scale = 0)
    {
        fit_ = fit;
        whole_scale_ = whole_scale;
    }
    // The game's picture, one pixel per k x k block at any scale; at a size
    // of no whole scale, the screen pixel that holds each pixel's centre.
    Shot shot();
    // Only one region of the picture (the rest black): a test at 4x reads
    // no more than one at 1x.
    Shot shot_of(const ScreenRect& region);
    // The window the game draws in, every pixel of it.
    Shot window_shot();
    PictureGeometry picture();
    // Takes pictures until one satisfies the condition and returns it; when
    // the time is up, fails the test naming what was awaited, saves the last
    // picture as "timeout-<test>" and returns it.
    Shot wait_for_shot(const std::function<bool(const Shot&)>& holds, const std::string& what,
                       int timeout_ms = WAIT_MS);
    // The same, reading only one region of the picture.
    Shot wait_for_shot_of(const ScreenRect& region, const std::function<bool(const Shot&)>& holds,
                          const std::string& what, int timeout_ms = WAIT_MS);
    // Keys are named as in X: "Up", "Return", "Escape", "s". A tap is a press
    // and a release 10 ms later: the buffered reads of the menus and prompts
    // see it; the caller watches for what it does.
    void tap(const std::string& key);
    // Watches the window while it satisfies the condition, for at most the
    // given time: milliseconds from the call to the first picture that no
    // longer does (at least at_most_ms when every picture did).
    double shows_for(const std::function<bool(const Shot&)>& holds, int at_most_ms);
    // Holds a key down for the given time, for the 45 Hz poll of play.
    void hold(const std::string& key, int ms);
    // Holds a key down until the window shows what it should do (a poll of
    // play may come late on a busy machine), then lets it go.
    Shot hold_until(const std::string& key, const std::function<bool(const Shot&)>& holds,
                    const std::string& what, int timeout_ms = WAIT_MS);
    void press_close_button();
    // Presses or releases one key through the X server's test extension, as
    // the keyboard does, the game's window focused first (no process in
    // between, for timing). A held key does not repeat.
    void send_key(const std::string& key, bool press);
    // Mounts a small file system (64 KiB, as root) in the run directory with
    // links to the game's data and runs the game there; its path, or "" when
    // none can be mounted.
    std::string small_disk();
    // Waits for a window of this game's that stands over the other game's.
    bool wait_for_window_over(const GameRun& other, int timeout_ms = WAIT_MS);
    // Asks for the window to be made this size, as a player dragging its
    // edge does (through the window manager, where one runs).
    void resize_window(int w, int h);
    // Asks the window manager to maximise the window, as its button does.
    void maximise_window();
    // Destroys the game's window from outside, as another program may.
    void destroy_window();
    // Ends the X server under the game with the signal, then starts a new
    // one for what follows; milliseconds from then until the game has ended
    // (-1 if it had not within the time), its status then in wait_exit.
    double kill_x_server(int signal_number, int timeout_ms = WAIT_MS);
    // Process id of the running game, or -1.
    int pid() const { return pid_; }
    // Types text as keys, at 60 ms a character, with Shift where it takes one.
    void type_text(const std::string& text);
    // The window is made anew by a change of display mode: look it up again.
    bool find_window_again(int timeout_ms = 5000);
    // Bytes of sound captured so far.
    size_t captured_bytes() const;
    // RMS of the captured sound between two byte offsets.
    double captured_rms(size_t from, size_t to) const;

    std::string messages() const;          // every message box's text
    double captured_rms() const;           // of all the sound the game played
    bool wait_for_message(int timeout_ms);

private:
    bool reap();
    bool ended();
    void window_gone();
    void focus_game();

    std::string dir_;
    std::string cwd_;
    int pid_ = -1;
    int status_ = -1;  // the exit status, once reap() has reaped the game
    int error_pipe_[2] = {-1, -1};
    int closed_fd_ = -1;
    unsigned long window_ = 0;
    PictureFit fit_ = PictureFit::DEFAULT;
    int whole_scale_ = 0;
};

// The game's own fonts and pictures, loaded in the test to know what the
// window should show.
struct GameArt {
    FONT* primary = nullptr;
    FONT* secondary = nullptr;
    BITMAP* background = nullptr;
    BITMAP* title = nullptr;
    BITMAP* skewer = nullptr;
    BITMAP* lose = nullptr;
    BITMAP* heads[2] = {};  // the first two heads, falling
    DATAFILE* data = nullptr;
    static GameArt& get();
};

// The ink pixels of a text drawn at (x, y): what a text on screen must cover.
std::vector<std::pair<int, int>> text_ink(FONT* f, const std::string& text, int x, int y);
// Whether a text shows in the colour anywhere in the picture: every pixel
// of its ink, wherever it stands.
bool shows_text_anywhere(const Shot& s, FONT* f, const std::string& text, Rgb colour);
// Share of the ink pixels that show exactly the given colour.
double ink_match(const Shot& s, const std::vector<std::pair<int, int>>& ink, Rgb colour);
// Share of the pixels of a rectangle that equal the background picture's.
double background_match(const Shot& s, int x, int y, int w, int h,
                        const std::vector<std::pair<int, int>>& except = {});
Rgb pixel_of(BITMAP* bmp, int x, int y);

// The menu's screen: which item is selected (-1 if no menu shows), whether
// the title stands over the background, and the ink of an item's label.
extern const char* const MENU_LABELS[5];
std::vector<std::pair<int, int>> menu_item_ink(int i);
// The box of the pointer beside a label at (label_x, label_y) of a line
// font_h high (its black outline included), and whether it shows there:
// white filling most of the triangle.
std::vector<std::pair<int, int>> pointer_box(int label_x, int label_y, int font_h);
bool shows_pointer(const Shot& s, int label_x, int label_y, int font_h);
// -1 also while the pulse passes through peach and no item stands out.
int selected_item(const Shot& s);
// Waits until the menu shows this item selected.
bool wait_for_selected(GameRun& game, int item, int timeout_ms = WAIT_MS);
bool showing_menu(const Shot& s);
// Waits until the menu is up.
bool wait_for_menu(GameRun& game, int timeout_ms = WAIT_MS);
// The row of the table marked with the pointer, as the table that follows a
// name entry marks the new row; -1 when none is.
int marked_table_row(const Shot& s);
// Waits for the table that follows a name entry, then a key goes on to the
// menu; returns the table as shown.
Shot leave_table_after_entry(GameRun& game);

// The whole scale the game's window takes on the running desktop when none
// is chosen: 1 on the usual 640x480 one, 2 under DORVANEL_TEST_SCALE=2.
int usual_window_scale();

// A rectangle of the root window, every pixel.
Shot read_root(int x, int y, int w, int h);

// How many pixels of a rectangle differ between two pictures.
int differing_pixels(const Shot& a, const Shot& b, int x, int y, int w, int h);

// Play is running: the score panel shows and no card stands over the field.
bool in_play(const Shot& s);
// "PAUSED" stands over the playfield.
bool showing_pause(const Shot& s);
// The game-over screen shows its password line.
bool showing_game_over(const Shot& s);

// Fills a file system until no byte is left.
void fill_disk(const std::string& disk);
// A whole file as text ("" when it cannot be read).
std::string read_text(const std::string& path);
// Writes a whole file.
void write_text(const std::string& path, const std::string& text);
// Down to an item of the menu (from the first) and Enter, once the menu
// shows it selected.
void choose(GameRun& game, int item);
