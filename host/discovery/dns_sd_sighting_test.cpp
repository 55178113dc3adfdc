/*
 * Feeds hand-built resolved services to dnsSdSighting and checks the sighting that comes back. One
 * test walks the places a model can come from, TXT keys first and the instance name last; the
 * other passes control characters and overlong texts through the cleaning that names and values
 * get.
 */
#include "discovery/dns_sd_sighting.h"

#include <gtest/gtest.h>

namespace lindra::discovery {
namespace {

// Host, address and port are the same for each service, so the tests vary just the TXT pairs and
// the instance name.
system::ResolvedService service(std::vector<std::pair<std::string, std::string>> txt,
                                std::string name = "Brother QL-820NWB") {
  return {std::move(name), "BRW0080927AABB.local", "192.0.2.10", 9100, std::move(txt)};
}

TEST(DnsSdSighting, EachModelKeyIsOptional) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> txt;
    std::string instance;
    std::string model;
    bool ql;
  };
  const Case cases[] = {
      {{{"ty", "Brother QL-820NWB"}}, "Office", "QL-820NWB", true},
      {{{"product", "(Brother QL-810W)"}}, "Office", "QL-810W", true},
      {{{"usb_MFG", "Brother"}, {"usb_MDL", "QL-1110NWB"}}, "Office", "QL-1110NWB", true},
      {{{"USB_MDL", "QL-800"}}, "Office", "QL-800", true},  // keys in any case
      {{}, "Brother QL-820NWB", "QL-820NWB", true},         // the instance name is the last resort
      {{}, "Office", "", false},
      {{{"ty", "HP LaserJet 4000"}}, "Office", "HP LaserJet 4000", false},
      {{{"ty", ""}, {"txtvers", "1"}}, "Office", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instance + " " + c.model);
    const Sighting seen = dnsSdSighting(service(c.txt, c.instance));
    EXPECT_EQ(seen.model, c.model);
    EXPECT_EQ(seen.isQl, c.ql);
    EXPECT_EQ(seen.name, c.instance);
    EXPECT_EQ(seen.address, "192.0.2.10");
    EXPECT_EQ(seen.port, 9100);
    EXPECT_EQ(seen.by, FoundBy::DnsSd);
  }
}

TEST(DnsSdSighting, NamesAndValuesFromTheNetworkAreMadeText) {
  // Dropping the escape and bell characters leaves "Brother QL-820NWB]0;x" as ty; the model then
  // ends at the bracket, the first character that is no letter or digit.
  const Sighting seen =
      dnsSdSighting(service({{"ty", "Brother QL-820NWB\x1b]0;x\x07"}}, "<img src=x onerror=alert(1)>\r\n"));
  EXPECT_EQ(seen.name, "<img src=x onerror=alert(1)>");
  EXPECT_EQ(seen.model, "QL-820NWB");
  const Sighting longName = dnsSdSighting(service({{"ty", std::string(5000, 'y')}}, std::string(400, 'n')));
  EXPECT_EQ(longName.name.size(), 128u);
  EXPECT_EQ(longName.model.size(), 128u);
  // Maker and model, each at the limit, are held to it together (found by fuzzing).
  const Sighting joined = dnsSdSighting(
      service({{"usb_MFG", std::string(300, 'm')}, {"usb_MDL", std::string(300, 'd')}}, "Office"));
  // Each value is first cut to 128 characters; joined with a space they make 257, and the second
  // cut leaves just the maker's 128.
  EXPECT_EQ(joined.model, std::string(128, 'm'));
}

}  // namespace
}  // namespace lindra::discovery
