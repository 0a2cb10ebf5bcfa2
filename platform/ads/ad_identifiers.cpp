
#include <nlohmann/json.hpp>

#include "platform/ads/ad_service.h"
#include "platform/core/log.h"
#include "platform/core/small_file.h"

namespace platform::ads {

namespace {
constexpr std::size_t kMaxAdIdentifiersBytes = 64 * 1024;
}  // namespace

AdIdentifiers read_ad_identifiers(const std::filesystem::path& file) {
  AdIdentifiers ids;
  if (file.empty()) return ids;
  // A deployment's few identifiers; anything that is not a small regular file is not read (a FIFO
  // would block the start). The file is left where it is.
  const SmallFile f = read_small_file(file, kMaxAdIdentifiersBytes);
  if (f.status == SmallFile::Status::Missing) return ids;
  if (f.status != SmallFile::Status::Read) {
    log_warning("ads: {} cannot be read ({}); the placeholder ad identifiers are used", file.string(), f.problem);
    return ids;
  }
  // The message names the file only: its values are the deployment's and stay out of the log.
  nlohmann::json j = nlohmann::json::parse(f.text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log_warning("ads: {} is not a JSON object; the placeholder ad identifiers are used", file.string());
    return ids;
  }
  auto take = [&](const char* key, std::string& into) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string() && !it->get<std::string>().empty()) into = it->get<std::string>();
    else log_warning("ads: \"{}\" in {} is not a text; its placeholder is used", key, file.string());
  };
  take("banner_unit_id", ids.banner_unit_id);
  take("app_open_unit_id", ids.app_open_unit_id);
  take("mediation_app_key", ids.mediation_app_key);
  return ids;
}

}  // namespace platform::ads
