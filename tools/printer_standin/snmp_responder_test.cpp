// The virtual printer's SNMP agent, asked by net-snmp's snmpget and by the
// host's own status reader, in each of its behaviours.
#include "snmp_responder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "print/printer_status.h"
#include "system/network.h"

namespace lindra::standin {
namespace {

// What snmpget prints (stdout and stderr) for the given arguments.
std::string snmpget(const std::string& arguments) {
  // One try with a one-second limit keeps the silent case short, and -On prints numeric object
  // ids, which the tests search for. The timeout message goes to stderr, hence the redirection.
  const std::string command = "snmpget -r 0 -t 1 -On " + arguments + " 2>&1";
  // The deleter closes the process on every way out; if popen fails the pointer is null, no
  // deleter runs and the output stays empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string output;
  std::array<char, 512> chunk{};
  while (pipe && std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get())) output += chunk.data();
  return output;
}

// Folds success and failure into one text, so a table of cases needs a single expected column.
std::string whyNot(const std::variant<print::PrinterStatus, std::string>& read) {
  return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "read";
}

TEST(SnmpResponder, NetSnmpReadsTheStatusAndTheDescription) {
  VirtualQl printer;
  ASSERT_EQ(printer.apply("roll=54x29"), std::nullopt);
  ASSERT_EQ(printer.apply("cover=open"), std::nullopt);
  SnmpResponder agent(printer, "127.0.0.1");
  const std::string target = " 127.0.0.1:" + std::to_string(agent.port());
  const std::string oids = " 1.3.6.1.4.1.2435.3.3.9.1.6.1.0 1.3.6.1.2.1.25.3.2.1.3.1";
  // The two versions encode the response differently but must yield the same values.
  for (const char* version : {"-v2c", "-v1"}) {
    SCOPED_TRACE(version);
    const std::string output = snmpget(std::string(version) + " -c public" + target + oids);
    // The last bytes show the settings made above: 10 is the open cover, 36 is 54 mm in
    // hexadecimal and 0B means die-cut labels.
    EXPECT_NE(
        output.find(".1.3.6.1.4.1.2435.3.3.9.1.6.1.0 = Hex-STRING: 80 20 42 34 41 30 30 00 00 10 36 0B"),
        std::string::npos)
        << output;
    EXPECT_NE(output.find(".1.3.6.1.2.1.25.3.2.1.3.1 = STRING: \"Brother QL-820NWB\""), std::string::npos)
        << output;
  }
  // Version 2c reports an unknown object inside its binding, so the request itself succeeds.
  EXPECT_NE(snmpget("-v2c -c public" + target + " 1.3.6.1.2.1.1.1.0").find("No Such Object"),
            std::string::npos);
  // The agent drops a request with another community, which snmpget can only report as a timeout.
  EXPECT_NE(snmpget("-v2c -c private" + target + oids).find("Timeout"), std::string::npos);
}

TEST(SnmpResponder, EachMisbehaviourGivesTheReaderItsReason) {
  const struct {
    const char* setting;
    const char* why;
  } cases[] = {
      {"snmp=answer", "read"},
      {"snmp=none", "no SNMP answer within 1 s"},
      {"snmp=slow=700", "no SNMP answer within 1 s"},
      {"snmp=wrong-id",
       "no SNMP answer within 1 s (an answer was ignored: its request id is not the one sent)"},
      {"snmp=not-status", "not a QL printer's status"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    // Each case gets its own printer, so no behaviour carries over. It is declared before the
    // agent and thus destroyed after the agent's thread has ended.
    VirtualQl printer;
    ASSERT_EQ(printer.apply(c.setting), std::nullopt);
    SnmpResponder agent(printer, "127.0.0.1");
    EXPECT_EQ(whyNot(print::readPrinterStatus(system::systemNetwork(), "127.0.0.1", agent.port(), "public")),
              c.why);
  }
}

}  // namespace
}  // namespace lindra::standin
