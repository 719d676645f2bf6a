// Shared set-up for the in-process tests.
#include "test_support.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "screens/asset_loader.h"

void init_library_without_display()
{
    // The flag makes every call after the first return at once, so any test may call this. The
    // library starts once per process and is shut down through atexit.
    static bool done = false;
    if (done)
        return;
    set_uformat(U_ASCII);
    // SYSTEM_NONE starts the library with no display driver. A failure throws so that no test goes
    // on with an unstarted library.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        throw std::runtime_error("cannot start the library");
    set_color_depth(32);
    done = true;
}

FONT* game_font(int index)
{
    // Loaded on first use and kept for the whole process, so the returned FONT pointers stay
    // valid. index is used as is and must name an entry of the datafile.
    static DATAFILE* data = nullptr;
    if (!data) {
        init_library_without_display();
        // The password is set only for this load and cleared after it.
        packfile_password(RESOURCE_PASSWORD);
        data = load_datafile(GAME_DIR "/dorvaneldata.dat");
        packfile_password(nullptr);
        if (!data)
            throw std::runtime_error("cannot read the resource datafile");
    }
    return static_cast<FONT*>(data[index].dat);
}

void write_file(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string read_file(const std::string& path)
{
    // No error is reported: a file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
