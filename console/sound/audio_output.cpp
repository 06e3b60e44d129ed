/*
 * Turns the setting into one attempt or a chain of them, and the outcome into a speaker or a
 * problem text. The PipeWire and PulseAudio openers fail at once with null, so a caller can move
 * on or give a reason. ALSA opens its device only at the first tone, so its speaker carries the
 * setting's text to report a failure later.
 */
#include "console/sound/audio_output.h"

#include "console/sound/audio_device.h"
#include "console/sound/pipewire_output.h"
#include "console/sound/pulse_output.h"

namespace con {
namespace {

constexpr const char* kDefaultAlsaDevice = "default";
constexpr std::string_view kAlsaPrefix = "alsa:";

AudioOutput silent(const std::string& setting, const char* why) {
  return {nullptr, "SPEAKER_OUTPUT=" + setting + ": " + why + "; the run was silent"};
}

}  // namespace

AudioOutput open_audio_output(const std::string& setting, int64_t start_us) {
  if (setting.empty()) {
    if (auto speaker = open_pipewire_output(start_us)) return {std::move(speaker), {}};
    if (auto speaker = open_pulse_output(start_us)) return {std::move(speaker), {}};
    // Last, since a device that fails at the first tone is past falling back from.
    return {open_audio_device(kDefaultAlsaDevice, start_us, {}), {}};
  }
  if (setting == "pipewire") {
    if (auto speaker = open_pipewire_output(start_us)) return {std::move(speaker), {}};
    return silent(setting, "no PipeWire server answers (or libpipewire-0.3 is missing)");
  }
  if (setting == "pulse") {
    if (auto speaker = open_pulse_output(start_us)) return {std::move(speaker), {}};
    return silent(setting, "no PulseAudio server answers (or libpulse is missing)");
  }
  if (setting == "alsa") {
    return {open_audio_device(kDefaultAlsaDevice, start_us, "SPEAKER_OUTPUT=" + setting), {}};
  }
  // "alsa:hw:0" opens "hw:0"; a bare "alsa:" names no device and falls through to the refusal.
  if (setting.starts_with(kAlsaPrefix) && setting.size() > kAlsaPrefix.size()) {
    return {open_audio_device(setting.substr(kAlsaPrefix.size()), start_us,
                              "SPEAKER_OUTPUT=" + setting),
            {}};
  }
  return silent(setting, "not pipewire, pulse, alsa or alsa:DEVICE");
}

}  // namespace con
