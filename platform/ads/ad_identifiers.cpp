#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/ads/ad_service.h"
#include "platform/core/log.h"

namespace platform::ads {

AdIdentifiers read_ad_identifiers(const std::filesystem::path& file) {
  AdIdentifiers ids;
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return ids;
  // The message names the file only: its values are the deployment's and stay out of the log.
  std::ifstream in(file);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!in.good() && !in.eof()) j = nlohmann::json::value_t::discarded;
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
