#include "ui/cap_screen.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/ui/texture.h"
#include "ui/ui_element.h"

namespace {

constexpr double kPressGap = 0.2;

// Replaces any file of that name; false (with the reason logged) when it cannot be written.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out) return true;
  engine::Log::Line("The screen capture could not be written to " + path);
  return false;
}

}  // namespace

void CapScreen::Start() {
  isCapturing = false;
  lastPressTime = static_cast<float>(uikit::Now());
}

void CapScreen::Update() {
  if (!engine::Input::GetKeyDown(engine::Key::kC) || isCapturing) return;
  // The gap is measured between accepted presses; a refused press leaves the time alone.
  if (uikit::Now() - lastPressTime > kPressGap) {
    lastPressTime = static_cast<float>(uikit::Now());
    StartRoutine(doCapture());
  }
}

std::string CapScreen::CaptureFileName(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto since_second = when - std::chrono::system_clock::from_time_t(seconds);
  // Always 0 to 9999: the time since the whole second, in ten-thousandths.
  const int ten_thousandths = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(since_second).count() / 100 % 10000);
  char text[96];
  std::snprintf(text, sizeof text, "screencapture_%04d-%02d-%02d %02d-%02d-%02d-%04d.png",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, ten_thousandths);
  return text;
}

engine::Routine CapScreen::doCapture() {
  isCapturing = true;
  // The frame is read only once it has been rendered.
  co_await engine::EndOfFrame();
  const std::string path = engine::Application::persistent_data_path() + "/" +
                           CaptureFileName(std::chrono::system_clock::now());
  engine::Log::Line("picPath:" + path);
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  engine::Texture texture(width, height,
                          std::vector<uint8_t>(static_cast<size_t>(width) * height * 4));
  texture.ReadPixels({0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
  const std::vector<uint8_t> bytes = texture.EncodePng(false);
  // The byte array's type, not its bytes.
  engine::Log::Line("imagebytes:std::vector<uint8_t>");
  WriteFile(path, bytes);
  texture.Release();
  isCapturing = false;
}

void Elements::Show(bool state) {
  if (state == isShowed) return;
  if (!state) {
    oldState.assign(element.size(), false);
    for (size_t i = 0; i < element.size(); ++i) {
      if (!element[i]) continue;
      oldState[i] = element[i]->active_self();
      element[i]->SetActive(false);
    }
  } else {
    // A member added since the hide has no saved state and is left alone.
    for (size_t i = 0; i < element.size() && i < oldState.size(); ++i)
      if (element[i]) element[i]->SetActive(oldState[i]);
  }
  isShowed = state;
}
