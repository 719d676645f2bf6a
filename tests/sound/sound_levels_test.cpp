// Loudness of the game's effects and tunes as its own mixer plays them at
// the default volumes (music 192, effects 255), captured through an ALSA
// file device: every sound is heard, and effects stand out over music.
#include <gtest/gtest.h>

#include <allegro.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "assets/asset_loader.h"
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

TEST(SoundLevels, EffectsStandOutOverTheMusicAtTheDefaultVolumes)
{
    open_virtual_display();
    char scratch[] = "/tmp/dorvanel-sound-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    std::string capture = std::string(scratch) + "/sound.wav";
    std::ofstream(std::string(scratch) + "/.asoundrc")
        << "pcm.!default { type plug; slave { pcm \"cap\"; format S16_LE; } }\n"
        << "pcm.cap { type file; slave.pcm \"null\"; file \"" << capture
        << "\"; format \"wav\"; }\n";
    setenv("HOME", scratch, 1);
    setenv("ALLEGRO", GAME_DIR, 1);  // the MIDI patch set lies beside the game, not this test
    // The game's files, seen from the scratch folder, so that its high.dat
    // is written there and not into the game's own folder.
    for (const char* name : {"dorvaneldata.dat", "images.dat", "images", "audio"})
        ASSERT_EQ(symlink((std::string(GAME_DIR) + "/" + name).c_str(),
                          (std::string(scratch) + "/" + name).c_str()),
                  0);
    ASSERT_EQ(chdir(scratch), 0);
    start_up();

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
        record(entry.first, [tune] { play_midi(tune, TRUE); }, 2500);
        stop_midi();
    }
    game_state = STATE_QUIT;
    shut_down();

    std::ifstream in(capture, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t header = bytes.find("data") + 8;
    double quietest_effect = 0, loudest_tune = -120;
    for (const Segment& s : segments) {
        Level l = measure(bytes, header + s.from, header + s.to);
        printf("%-14s peak %6.1f dBFS  RMS %6.1f dBFS\n", s.name.c_str(), l.peak_db, l.rms_db);
        EXPECT_GT(l.rms_db, -60.0) << s.name << " is silent";
        if (s.name.rfind("snd_", 0) == 0)
            quietest_effect = std::min(quietest_effect, l.rms_db);
        else
            loudest_tune = std::max(loudest_tune, l.rms_db);
    }
    EXPECT_GT(quietest_effect, loudest_tune);
    std::string cleanup = std::string("rm -rf ") + scratch;
    EXPECT_EQ(system(cleanup.c_str()), 0);
}

}  // namespace
