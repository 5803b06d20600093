/*
 * Gathers host name, core count and build version into text, and formats the current UTC time.
 */
#include "version/provenance.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "version/version.h"

namespace talvenor {

std::string HostName() {
  char Name[256] = {};
  // The buffer starts zeroed and its last byte is withheld from gethostname, so even a truncated
  // name ends in a null.
  if (::gethostname(Name, sizeof Name - 1) != 0 || Name[0] == 0) return "unknown";
  return Name;
}

// hardware_concurrency may return 0 when the count is unknown; that becomes 1.
unsigned CoreCount() { return std::max(1U, std::thread::hardware_concurrency()); }

std::string ProvenanceLines() {
  return std::string("version\t") + TalvenorVersion() + "\nrevision\t" + TalvenorRevision() + "\nhost\t" + HostName() +
         "\ncores\t" + std::to_string(CoreCount()) + '\n';
}

std::string AboutText(const std::string& Program) {
  return VersionLine(Program) + "\nRunning on " + HostName() + " with " + std::to_string(CoreCount()) + " cores.\n";
}

std::string UtcTimestamp() {
  const std::time_t Now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm Utc{};
  ::gmtime_r(&Now, &Utc);
  // A four-digit year gives 20 characters plus the null, which fits.
  char Text[32];
  std::strftime(Text, sizeof Text, "%Y-%m-%dT%H:%M:%SZ", &Utc);
  return Text;
}

}  // namespace talvenor
