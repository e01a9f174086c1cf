#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Image.h"

namespace Orvane::Common::API {

class NetworkError;

// Header name and value pairs, set on a request in this order.
using Headers = std::vector<std::pair<std::string, std::string>>;
// Receives a response body as text (empty when no response arrived).
using RawCallback = std::function<void(const std::string&)>;
// A downloaded picture, decoded to RGBA.
using Texture2D = std::shared_ptr<const engine::platform::Image>;
using TextureCallback = std::function<void(Texture2D)>;
// Turns a success body into the caller's record and hands it on; false when
// the body is not that record (the request then fails as a data-processing
// error and the success callback is not called).
using DeliverCallback = std::function<bool(const std::string& body)>;
using FailCallback = std::function<void(const NetworkError&)>;

}  // namespace Orvane::Common::API
