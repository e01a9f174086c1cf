/*
 * Turns an HTTP method into its upper-case name, GET for unlisted values.
 */
#include "engine/web/Transport.h"

namespace engine {

const char* HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
  }
  return "GET";
}

}  // namespace engine
