// Build tool: writes the page's icons, drawn in its own font and colours, and
// the web app manifest that names them.
//   make_icons FOLDER
// FOLDER gets icon-192.png, icon-512.png (the app's), favicon.png (the
// tab's) and manifest.webmanifest.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/web/cp437_font.hpp"
#include "console/web/screen_painter.hpp"
#include "tools/app_icon.hpp"

namespace {

constexpr int kAppIconSizes[] = {192, 512};

// A PNG with a palette of the PC colours the picture uses, in the order it
// first uses them.
void WritePng(const tools::Picture& picture, const std::string& path) {
  std::vector<int> colours;
  std::vector<png_byte> indices;
  indices.reserve(picture.pixels.size());
  for (const int pixel : picture.pixels) {
    std::size_t index = 0;
    while (index < colours.size() && colours[index] != pixel) ++index;
    if (index == colours.size()) colours.push_back(pixel);
    indices.push_back(static_cast<png_byte>(index));
  }
  std::vector<png_byte> colormap;
  for (const int colour : colours) {
    const std::uint32_t rgb = console::PcRgb(colour);
    for (const int shift : {16, 8, 0}) colormap.push_back(static_cast<png_byte>(rgb >> shift));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.size_px);
  image.height = static_cast<png_uint_32>(picture.size_px);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(colours.size());
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colormap.data()) != 0;
  const std::string message = image.message;
  png_image_free(&image);
  if (!written) throw std::runtime_error(path + ": " + message);
}

// "#rrggbb" of 0xRRGGBB.
std::string CssColour(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb));
  return text;
}

std::string AppIconName(int size_px) {
  return "icon-" + std::to_string(size_px) + ".png";
}

// The page as an app: in Dutch, on its own in landscape, in the game's black
// and blue, the page's folder its start and scope.
std::string Manifest() {
  std::string icons;
  for (const int size : kAppIconSizes) {
    const std::string sizes = std::to_string(size) + "x" + std::to_string(size);
    icons += std::string(icons.empty() ? "" : ",\n") + "    {\"src\": \"" + AppIconName(size) +
             "\", \"sizes\": \"" + sizes + "\", \"type\": \"image/png\"}";
  }
  return "{\n"
         "  \"name\": \"Lettervloed\",\n"
         "  \"short_name\": \"Lettervloed\",\n"
         "  \"description\": \"Woordspel voor één tot vier spelers: herken het woord van "
         "twaalf letters in het raster terwijl de letters één voor één worden aangewezen.\",\n"
         "  \"lang\": \"nl\",\n"
         "  \"start_url\": \"./\",\n"
         "  \"scope\": \"./\",\n"
         "  \"display\": \"standalone\",\n"
         "  \"orientation\": \"landscape\",\n"
         "  \"background_color\": \"" +
         CssColour(console::PcRgb(0)) +
         "\",\n"
         "  \"theme_color\": \"" +
         CssColour(console::PcRgb(1)) +
         "\",\n"
         "  \"icons\": [\n" +
         icons + "\n  ]\n}\n";
}

void WriteText(const std::string& text, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_icons FOLDER\n", stderr);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  try {
    const console::Cp437Font& font = console::TerminusFont();
    for (const int size : kAppIconSizes)
      WritePng(tools::PaintAppIcon(font, size), folder + AppIconName(size));
    WritePng(tools::PaintTabIcon(font), folder + "favicon.png");
    WriteText(Manifest(), folder + "manifest.webmanifest");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_icons: %s\n", error.what());
    return 1;
  }
  return 0;
}
