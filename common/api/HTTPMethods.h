#pragma once

namespace Orvane::Common::API {

// The numbers are those of the API table in the settings file.
enum class HTTPMethods { Get = 0, Post = 1 };

}  // namespace Orvane::Common::API
