// Loudness of the game's effects and tunes as its own mixer plays them at
// the default volumes (music 192, effects 255), captured through an ALSA
// file device: every sound is heard, and effects stand out over music. And
// the patch set the game ships, which keeps only the instruments the tunes
// play, plays each tune as the full set does.
#include <gtest/gtest.h>

#include <allegro.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flow/game_flow.h"
#include "platform/lifecycle.h"
#include "screens/asset_loader.h"
#include "scratch.h"
#include "virtual_display.h"

namespace {

struct Level { double peak_db, rms_db; };

// Peak and RMS in dB of full scale of the 16-bit stereo samples from one
// byte offset of the capture to another.
Level measure(const std::string& bytes, size_t from, size_t to)
{
    double peak = 0, sum = 0;
    size_t n = 0;
    for (size_t i = from; i + 1 < to; i += 2, ++n) {
        int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                         (static_cast<uint8_t>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::fabs(v / 32768.0));
        sum += (v / 32768.0) * (v / 32768.0);
    }
    auto db = [](double a) { return a > 0 ? 20 * std::log10(a) : -120.0; };
    return {db(peak), db(n ? std::sqrt(sum / n) : 0)};
}

size_t captured(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

// What one run of the game's sounds gives: each sound's level, and for each
// tune the instruments (0-127) and drums (128 + note) the synthesiser loaded.
struct Capture {
    std::map<std::string, Level> levels;
    std::vector<std::string> order;
    std::map<std::string, std::vector<int>> patches;
};

// The synthesiser's patch loader, watched: records what each tune asks for.
int (*library_load_patches)(const char* patches, const char* drums) = nullptr;
std::vector<int>* requested = nullptr;
int load_patches_watched(const char* patches, const char* drums)
{
    if (requested)
        for (int i = 0; i < 128; ++i) {
            if (patches[i]) requested->push_back(i);
            if (drums[i]) requested->push_back(128 + i);
        }
    return library_load_patches(patches, drums);
}

// Starts the game's sound with the patch set of PATCH_DIR in a scratch folder,
// plays every effect and every tune (the first tune_ms of it) in turn and
// measures each.
Capture capture_in_this_process(const std::string& scratch, const std::string& patch_dir,
                                int tune_ms)
{
    Capture result;
    open_virtual_display();
    std::string capture = scratch + "/sound.wav";
    std::ofstream(scratch + "/.asoundrc")
        << "pcm.!default { type plug; slave { pcm \"cap\"; format S16_LE; } }\n"
        << "pcm.cap { type file; slave.pcm \"null\"; file \"" << capture
        << "\"; format \"wav\"; }\n";
    setenv("HOME", scratch.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");  // no player's settings: the starting volumes
    setenv("ALLEGRO", patch_dir.c_str(), 1);  // the MIDI patch set lies there, not beside this test
    // The game's files, seen from the scratch folder, so that its high.dat
    // is written there and not into the game's own folder.
    for (const char* name : {"dorvaneldata.dat", "images.dat", "images", "audio", "icon.argb"})
        if (symlink((std::string(GAME_DIR) + "/" + name).c_str(), (scratch + "/" + name).c_str()) != 0)
            return result;
    if (chdir(scratch.c_str()) != 0) return result;
    start_up();
    if (midi_driver && midi_driver->load_patches) {
        library_load_patches = midi_driver->load_patches;
        midi_driver->load_patches = load_patches_watched;
    }

    struct Segment { std::string name; size_t from, to; };
    std::vector<Segment> segments;
    auto record = [&](const std::string& name, auto&& play, int ms) {
        rest(300);  // silence between sounds
        size_t from = captured(capture);
        play();
        rest(ms);
        segments.push_back({name, from, captured(capture)});
    };
    const char* effect_names[] = {"snd_bomb", "snd_gun", "snd_kill", "snd_full", "snd_skewer"};
    SAMPLE* effects[] = {snd_bomb, snd_gun, snd_kill, snd_full, snd_skewer};
    for (int i = 0; i < 5; ++i)
        record(effect_names[i], [&] { play_sample(effects[i], 255, 128, 1000, 0); },
               static_cast<int>(1000.0 * effects[i]->len / effects[i]->freq));
    std::vector<std::pair<std::string, MIDI*>> tunes = {
        {"music_menu", music_menu}, {"music_bonus", music_bonus}, {"music_credits", music_credits}};
    for (int i = 0; i < THEME_COUNT; ++i) tunes.push_back({"theme0" + std::to_string(i + 1), themes[i]});
    for (const auto& entry : tunes) {
        MIDI* tune = entry.second;
        requested = &result.patches[entry.first];
        record(entry.first, [tune] { play_midi(tune, TRUE); }, tune_ms);
        stop_midi();
        requested = nullptr;
    }
    game_state = STATE_QUIT;
    shut_down();

    std::ifstream in(capture, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t header = bytes.find("data") + 8;
    for (const Segment& s : segments) {
        result.levels[s.name] = measure(bytes, header + s.from, header + s.to);
        result.order.push_back(s.name);
    }
    return result;
}

// The same in a child process, each run with a library of its own: the
// library starts only once in a process. Empty when the child failed.
Capture capture_sounds(const std::string& patch_dir, int tune_ms = 2500)
{
    const std::string scratch = make_scratch_dir("dorvanel-sound");
    const std::string report = scratch + "/report.txt";
    pid_t child = fork();
    if (child == 0) {
        Capture c = capture_in_this_process(scratch, patch_dir, tune_ms);
        std::ofstream out(report);
        for (const std::string& name : c.order) {
            out << name << " " << c.levels[name].peak_db << " " << c.levels[name].rms_db;
            for (int patch : c.patches[name]) out << " " << patch;
            out << "\n";
        }
        out.close();
        _exit(out && !c.order.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Capture result;
    std::ifstream in(report);
    std::string line;
    while (WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        Level level;
        fields >> name >> level.peak_db >> level.rms_db;
        result.order.push_back(name);
        result.levels[name] = level;
        for (int patch; fields >> patch;) result.patches[name].push_back(patch);
    }
    remove_scratch_dir(scratch);
    return result;
}

TEST(SoundLevels, EffectsStandOutOverTheMusicAtTheDefaultVolumes)
{
    Capture c = capture_sounds(GAME_DIR);
    ASSERT_FALSE(c.order.empty()) << "the game's sounds could not be played";
    double quietest_effect = 0, loudest_tune = -120;
    for (const std::string& name : c.order) {
        Level l = c.levels[name];
        printf("%-14s peak %6.1f dBFS  RMS %6.1f dBFS\n", name.c_str(), l.peak_db, l.rms_db);
        EXPECT_GT(l.rms_db, -60.0) << name << " is silent";
        if (name.rfind("snd_", 0) == 0)
            quietest_effect = std::min(quietest_effect, l.rms_db);
        else
            loudest_tune = std::max(loudest_tune, l.rms_db);
    }
    EXPECT_GT(quietest_effect, loudest_tune);
}

// The objects of a patch set by name, read as they are stored.
std::map<std::string, std::string> patch_objects(const std::string& path)
{
    std::map<std::string, std::string> objects;
    DATAFILE* data = load_datafile(path.c_str());
    for (DATAFILE* d = data; d && d->type != DAT_END; ++d)
        objects[get_datafile_property(d, DAT_NAME)] =
            std::string(static_cast<const char*>(d->dat), static_cast<size_t>(d->size));
    if (data) unload_datafile(data);
    return objects;
}

// The name of each instrument (0-127) and drum (128 + note) in a patch set's
// index: "N name" for instrument N - 1, and "NOTE name" inside the drum kit's
// begin_multipatch ... end_multipatch.
std::map<int, std::string> patch_names(const std::string& index)
{
    std::map<int, std::string> names;
    std::istringstream lines(index);
    bool in_drums = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string number, name;
        if (!(fields >> number >> name) || number[0] == '#') continue;
        if (name == "begin_multipatch") in_drums = true;
        else if (number == "end_multipatch") in_drums = false;
        else if (in_drums) names[128 + std::stoi(number)] = name;
        else if (std::stoi(number) >= 1) names[std::stoi(number) - 1] = name;
    }
    return names;
}

// Each tune makes the synthesiser load the same instruments and drums with
// the shipped set as with the set of all the sound font's instruments, and
// each of them is in the shipped set byte for byte as in the full one: the
// synthesiser plays the same notes with the same sounds.
TEST(PatchSet, EachTunePlaysTheSameWithTheShippedSetAsWithTheFullOne)
{
    const std::string scratch = make_scratch_dir("dorvanel-patches");
    const std::string command =
        "bash " MAKE_PATCHES " " SOUND_FONT " 0 '" + scratch + "/patches.dat' >/dev/null";
    ASSERT_EQ(system(command.c_str()), 0) << command;
    // A tune asks for its instruments as it starts: its first moments tell.
    constexpr int TUNE_START_MS = 800;
    Capture full = capture_sounds(scratch, TUNE_START_MS);
    Capture shipped = capture_sounds(GAME_DIR, TUNE_START_MS);
    ASSERT_FALSE(full.order.empty());
    ASSERT_EQ(full.order, shipped.order);

    install_allegro(SYSTEM_NONE, &errno, atexit);
    std::map<std::string, std::string> all = patch_objects(scratch + "/patches.dat");
    std::map<std::string, std::string> kept = patch_objects(GAME_DIR "/patches.dat");
    remove_scratch_dir(scratch);
    ASSERT_LT(kept.size(), all.size()) << "the shipped set is not trimmed";
    std::map<int, std::string> names = patch_names(kept["default_cfg"]);
    EXPECT_EQ(names, patch_names(all["default_cfg"]));
    for (const std::string& name : full.order) {
        if (name.rfind("snd_", 0) == 0) continue;
        SCOPED_TRACE(name);
        EXPECT_FALSE(full.patches[name].empty()) << "no instrument loaded";
        EXPECT_EQ(full.patches[name], shipped.patches[name]);
        for (int patch : full.patches[name]) {
            const std::string& object = names[patch];
            if (object.empty()) continue;  // not in the sound font: silent with either set
            ASSERT_TRUE(kept.count(object)) << "patch " << patch << " (" << object << ") is missing";
            EXPECT_TRUE(kept[object] == all[object]) << object << " differs from the full set's";
        }
        // Heard with either set. (The captures themselves are not compared
        // sample for sample: the mixer and the tune's clock run in real time.)
        EXPECT_GT(full.levels[name].rms_db, -60.0);
        EXPECT_GT(shipped.levels[name].rms_db, -60.0);
    }
}

}  // namespace
