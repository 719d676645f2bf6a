// Build-time tool: renders printable ASCII (32..126) of a TrueType font with
// FreeType into an 8-bit paletted BMP glyph grid that Allegro's `dat -t FONT`
// imports as a mono bitmap font. The build runs it once per entry of
// assets/fonts/fonts.txt:  font_grid [--render=aa|mono] FONT.ttf PIXEL_HEIGHT OUT.bmp

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr int kCharsPerRow = 16;

// Palette indices Allegro's grid importer understands: 0 is empty, the single
// ink colour makes the font mono, 255 marks the box borders.
constexpr std::uint8_t kBackground = 0;
constexpr std::uint8_t kInk = 1;
constexpr std::uint8_t kBorder = 255;

// The default is the thresholded grey-scale rendering: its stems come out more
// even than FreeType's monochrome hinting, which at 15-19 px lets bold W and M
// run into their neighbours.
enum class RenderMode {
    Antialiased,  // grey-scale rendering, thresholded at 50 % coverage
    Monochrome,   // FreeType's monochrome hinting and rasteriser
};

struct Glyph {
    int advance = 0;  // hinted advance in whole pixels
    int left = 0;     // ink bitmap offset from the pen position
    int top = 0;      // rows of ink above the baseline
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;  // width * height, 1 where the pixel is set
};

class FreeTypeError : public std::runtime_error {
public:
    FreeTypeError(const std::string &what, FT_Error code) : std::runtime_error(describe(what, code)) {}

private:
    static std::string describe(const std::string &what, FT_Error code) {
        std::string text = what + " (FreeType error " + std::to_string(code);
        if (const char *name = FT_Error_String(code)) text += std::string(": ") + name;
        return text + ")";
    }
};

// RAII holders so every error path releases FreeType resources.
struct Library {
    FT_Library handle = nullptr;
    Library() {
        FT_Error err = FT_Init_FreeType(&handle);
        if (err) throw FreeTypeError("cannot initialise FreeType", err);
    }
    ~Library() { FT_Done_FreeType(handle); }
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;
};

struct Face {
    FT_Face handle = nullptr;
    Face(FT_Library lib, const std::string &path) {
        FT_Error err = FT_New_Face(lib, path.c_str(), 0, &handle);
        if (err) throw FreeTypeError("cannot open font '" + path + "'", err);
    }
    ~Face() { FT_Done_Face(handle); }
    Face(const Face &) = delete;
    Face &operator=(const Face &) = delete;
};

struct ConvertedBitmap {
    FT_Library lib;
    FT_Bitmap bitmap;
    explicit ConvertedBitmap(FT_Library l) : lib(l) { FT_Bitmap_Init(&bitmap); }
    ~ConvertedBitmap() { FT_Bitmap_Done(lib, &bitmap); }
    ConvertedBitmap(const ConvertedBitmap &) = delete;
    ConvertedBitmap &operator=(const ConvertedBitmap &) = delete;
};

std::string char_name(int ch) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "'%c' (%d)", ch, ch);
    return buf;
}

// Loads and rasterises every character at the face's current pixel size.
std::vector<Glyph> render_glyphs(FT_Library lib, FT_Face face, RenderMode mode) {
    const FT_Int32 load_flags = (mode == RenderMode::Monochrome)
                                    ? (FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)
                                    : (FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL);
    std::vector<Glyph> glyphs;
    for (int ch = kFirstChar; ch <= kLastChar; ++ch) {
        FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(ch));
        if (index == 0) throw std::runtime_error("font has no glyph for " + char_name(ch));
        FT_Error err = FT_Load_Glyph(face, index, load_flags);
        if (err) throw FreeTypeError("cannot render " + char_name(ch), err);

        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;

        // Normalise mono or grey output to one byte per pixel, top row first.
        ConvertedBitmap conv(lib);
        err = FT_Bitmap_Convert(lib, &slot->bitmap, &conv.bitmap, 1);
        if (err) throw FreeTypeError("cannot convert bitmap of " + char_name(ch), err);
        const FT_Bitmap &bm = conv.bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.ink.assign(static_cast<size_t>(g.width) * g.height, 0);
        // Coverage of at least half the grey range counts as ink; for mono
        // output (num_grays == 2) that is exactly the set bits.
        for (int y = 0; y < g.height; ++y) {
            const unsigned char *row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g.width; ++x)
                g.ink[static_cast<size_t>(y) * g.width + x] = (2 * row[x] >= bm.num_grays) ? 1 : 0;
        }
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

// Trims empty ink rows/columns so the measured extents are what actually shows.
void trim_ink(Glyph &g) {
    int x0 = g.width, x1 = -1, y0 = g.height, y1 = -1;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.ink[static_cast<size_t>(y) * g.width + x]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) {  // blank glyph such as the space
        g.width = g.height = 0;
        g.ink.clear();
        return;
    }
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * w + x] = g.ink[static_cast<size_t>(y + y0) * g.width + x + x0];
    g.left += x0;
    g.top -= y0;
    g.width = w;
    g.height = h;
    g.ink = std::move(out);
}

struct Extents {
    int ascent = 0;   // rows above the baseline
    int descent = 0;  // rows below the baseline
};

Extents measure(const std::vector<Glyph> &glyphs) {
    Extents e;
    for (const Glyph &g : glyphs) {
        if (g.height == 0) continue;
        e.ascent = std::max(e.ascent, g.top);
        e.descent = std::max(e.descent, g.height - g.top);
    }
    return e;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row-major, top row first
    std::uint8_t &at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Lays the glyphs out as boxes of the full line height separated by one-pixel
// border lines; each box is as wide as the character's advance.
Image build_grid(const std::vector<Glyph> &glyphs, int line_height, const Extents &ext) {
    const int count = static_cast<int>(glyphs.size());
    const int rows = (count + kCharsPerRow - 1) / kCharsPerRow;

    // A cell is the character's advance. Ink wider than that is never clipped:
    // the cell grows instead, and for a monospaced font every cell grows with
    // it so columns of digits still line up.
    bool monospaced = true;
    int widest_ink = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].advance < 1)
            throw std::runtime_error("zero advance for " + char_name(kFirstChar + static_cast<int>(i)));
        if (glyphs[i].advance != glyphs[0].advance) monospaced = false;
        widest_ink = std::max(widest_ink, glyphs[i].width);
    }
    std::vector<int> cell_width(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph &g = glyphs[i];
        cell_width[i] = monospaced ? std::max(g.advance, widest_ink) : std::max(g.advance, g.width);
        if (cell_width[i] != g.advance && (!monospaced || i == 0))
            std::fprintf(stderr, "font_grid: note: ink up to %d px wide exceeds advance %d; %s widened to %d px\n",
                         monospaced ? widest_ink : g.width, g.advance,
                         monospaced ? "every cell" : char_name(kFirstChar + static_cast<int>(i)).c_str(),
                         cell_width[i]);
    }

    Image img;
    for (int r = 0; r < rows; ++r) {
        int w = 1;
        for (int i = r * kCharsPerRow; i < std::min(count, (r + 1) * kCharsPerRow); ++i) w += cell_width[i] + 1;
        img.width = std::max(img.width, w);
    }
    img.height = rows * (line_height + 1) + 1;
    img.pixels.assign(static_cast<size_t>(img.width) * img.height, kBorder);

    // Spare rows are split between top and bottom so the ink sits centred.
    const int spare = line_height - (ext.ascent + ext.descent);
    const int baseline = spare / 2 + ext.ascent;

    for (int r = 0; r < rows; ++r) {
        const int y0 = r * (line_height + 1) + 1;
        int x0 = 1;
        for (int i = r * kCharsPerRow; i < std::min(count, (r + 1) * kCharsPerRow); ++i) {
            const Glyph &g = glyphs[i];
            const int cw = cell_width[i];
            for (int y = 0; y < line_height; ++y)
                for (int x = 0; x < cw; ++x) img.at(x0 + x, y0 + y) = kBackground;
            // Keep ink that overhangs the advance inside the cell by nudging it.
            const int gx = std::clamp(g.left, 0, cw - g.width);
            const int gy = baseline - g.top;
            if (gy < 0 || gy + g.height > line_height)
                throw std::runtime_error("internal: " + char_name(kFirstChar + i) + " does not fit the line height");
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    if (g.ink[static_cast<size_t>(y) * g.width + x]) img.at(x0 + gx + x, y0 + gy + y) = kInk;
            x0 += cw + 1;
        }
    }
    return img;
}

void put_u16(std::vector<std::uint8_t> &out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void put_u32(std::vector<std::uint8_t> &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

// Classic 8-bit BMP: BITMAPFILEHEADER + BITMAPINFOHEADER + 256-entry palette,
// rows stored bottom-up and padded to four bytes.
void write_bmp(const std::string &path, const Image &img) {
    const std::uint32_t stride = (static_cast<std::uint32_t>(img.width) + 3u) & ~3u;
    const std::uint32_t data_size = stride * static_cast<std::uint32_t>(img.height);
    const std::uint32_t data_offset = 14 + 40 + 256 * 4;

    std::vector<std::uint8_t> out;
    out.reserve(data_offset + data_size);
    out.push_back('B');
    out.push_back('M');
    put_u32(out, data_offset + data_size);
    put_u32(out, 0);  // reserved
    put_u32(out, data_offset);

    put_u32(out, 40);
    put_u32(out, static_cast<std::uint32_t>(img.width));
    put_u32(out, static_cast<std::uint32_t>(img.height));
    put_u16(out, 1);  // planes
    put_u16(out, 8);  // bits per pixel
    put_u32(out, 0);  // BI_RGB
    put_u32(out, data_size);
    put_u32(out, 2835);  // 72 dpi
    put_u32(out, 2835);
    put_u32(out, 256);  // colours used
    put_u32(out, 0);    // all important

    for (int i = 0; i < 256; ++i) {
        std::uint8_t r = 0, g = 0, b = 0;
        if (i == kInk) r = g = b = 255;
        if (i == kBorder) r = g = 255;  // yellow
        out.push_back(b);
        out.push_back(g);
        out.push_back(r);
        out.push_back(0);
    }

    for (int y = img.height - 1; y >= 0; --y) {
        const std::uint8_t *row = &img.pixels[static_cast<size_t>(y) * img.width];
        out.insert(out.end(), row, row + img.width);
        out.insert(out.end(), stride - static_cast<std::uint32_t>(img.width), 0);
    }

    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot create '" + path + "': " + std::strerror(errno));
    f.write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(out.size()));
    f.close();
    if (!f) throw std::runtime_error("error writing '" + path + "'");
}

int parse_height(const char *text) {
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 4 || v > 256)
        throw std::runtime_error(std::string("pixel height must be an integer 4..256, got '") + text + "'");
    return static_cast<int>(v);
}

void usage() {
    std::fprintf(stderr, "usage: font_grid [--render=aa|mono] FONT.ttf PIXEL_HEIGHT OUT.bmp\n");
}

}  // namespace

int main(int argc, char **argv) {
    RenderMode mode = RenderMode::Antialiased;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--render=aa") mode = RenderMode::Antialiased;
        else if (a == "--render=mono") mode = RenderMode::Monochrome;
        else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "font_grid: unknown option '%s'\n", a.c_str());
            usage();
            return 2;
        } else args.push_back(a);
    }
    if (args.size() != 3) {
        usage();
        return 2;
    }

    try {
        const std::string font_path = args[0];
        const int line_height = parse_height(args[1].c_str());
        const std::string out_path = args[2];

        // FreeType reports a missing file only as a bare error code, so say it plainly.
        if (!std::ifstream(font_path, std::ios::binary))
            throw std::runtime_error("cannot read font '" + font_path + "': " + std::strerror(errno));

        Library lib;
        Face face(lib.handle, font_path);
        if (!FT_IS_SCALABLE(face.handle)) throw std::runtime_error("'" + font_path + "' is not a scalable font");

        // Largest pixel size whose tallest ascent plus deepest descent fits the line.
        for (int size = line_height; size >= 1; --size) {
            FT_Error err = FT_Set_Pixel_Sizes(face.handle, 0, static_cast<FT_UInt>(size));
            if (err) throw FreeTypeError("cannot set pixel size " + std::to_string(size), err);
            std::vector<Glyph> glyphs = render_glyphs(lib.handle, face.handle, mode);
            for (Glyph &g : glyphs) trim_ink(g);
            const Extents ext = measure(glyphs);
            if (ext.ascent + ext.descent > line_height) continue;

            const Image img = build_grid(glyphs, line_height, ext);
            write_bmp(out_path, img);
            std::printf("font_grid: %s -> %s: size %d px, ascent %d, descent %d, line %d, grid %dx%d\n",
                        font_path.c_str(), out_path.c_str(), size, ext.ascent, ext.descent, line_height, img.width,
                        img.height);
            return 0;
        }
        throw std::runtime_error("no pixel size fits a line height of " + std::to_string(line_height));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "font_grid: %s\n", e.what());
        return 1;
    }
}
