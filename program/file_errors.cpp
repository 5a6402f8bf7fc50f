/*
 * Turns DOS error codes into fixed message texts; the returned views point at string literals, so
 * they stay valid for the whole run.
 */
#include "program/file_errors.h"

namespace program {
namespace {

constexpr std::string_view permissionDenied = "Permission denied";
constexpr std::string_view accessError = "Path/File access error";

}  // namespace

std::string_view openErrorMessage(pc::DosError error) {
  switch (error) {
    case pc::DosError::badFileName: return "Bad file name";
    case pc::DosError::pathNotFound: return "Path not found";
    case pc::DosError::permissionDenied: return permissionDenied;
    case pc::DosError::none:
    case pc::DosError::fileNotFound:
    case pc::DosError::accessError: break;
  }
  // Reached by the codes that break out above and by any value without a case.
  return accessError;
}

std::string_view readErrorMessage(pc::DosError error) {
  return error == pc::DosError::permissionDenied ? permissionDenied : accessError;
}

}  // namespace program
