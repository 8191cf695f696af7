#pragma once

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Fund-list answers written by hand, in the service's shape: an object keyed
// "f" + code under data.data, each fund with the 32 members in the
// service's order. Values are JSON tokens without their quotes; "null" goes
// out bare, so a test can send the service's null for a missing return.
namespace fs::test {

struct ListFund {
    std::string code = "000001";
    std::string name = "\\u6d4b\\u8bd5\\u57fa\\u91d1"; // 测试基金, escaped as the service sends it
    std::string netValue = "1.2345";
    std::string dayChange = "0.37";
    // week, month, three months, six months, one year, three years, since launch
    std::array<std::string, 7> returns = {"1.2", "3.5", "6", "10", "20", "50", "120"};
    std::string date = "2024-03-15";
};

inline std::string Token(std::string_view value) {
    return value == "null" ? std::string(value) : "\"" + std::string(value) + "\"";
}

inline std::string EntryJson(const ListFund& fund) {
    const auto& r = fund.returns;
    const std::array<std::pair<std::string_view, std::string>, 32> members = {{
        {"code", fund.code},
        {"typename", "\\u6df7\\u5408\\u578b"},
        {"net", fund.netValue},
        {"name", fund.name},
        {"type", "hhx"},
        {"totalnet", "1.5"},
        {"newnet", fund.netValue},
        {"newtotalnet", "1.5"},
        {"newdate", fund.date},
        {"net1", "1.2"},
        {"totalnet1", "1.4"},
        {"ranges", "0.0045"},
        {"rate", "0.37"},
        {"syrate", "0.37"},
        {"shstat", "\\u5f00\\u653e"},
        {"sgstat", "\\u5f00\\u653e"},
        {"dt", "1"},
        {"buy", "1"},
        {"clrq", "2018-02-07"},
        {"orgid", "T000001234"},
        {"orgname", "x"},
        {"SYENDDATE", fund.date},
        {"prerate", fund.dayChange},
        {"F003N_FUND33", r[0]},
        {"F005", "99"},
        {"F008", r[1]},
        {"F009", r[2]},
        {"F010", r[3]},
        {"F011", r[4]},
        {"F012", r[6]},
        {"F014N_FUND33", "77"},
        {"F015N_FUND33", r[5]},
    }};
    std::string json = "{";
    for (const auto& [name, value] : members) {
        if (json.size() > 1) {
            json += ',';
        }
        json += "\"" + std::string(name) + "\":" + Token(value);
    }
    return json + "}";
}

enum class Wrapping { Callback, Plain };
enum class ListShape { Object, Array };

// The answer around entries already written as JSON.
inline std::string ListAnswerOfEntries(const std::vector<std::string>& entries,
                                       const std::vector<std::string>& keys,
                                       Wrapping wrapping = Wrapping::Callback,
                                       ListShape shape = ListShape::Object) {
    std::string list = shape == ListShape::Object ? "{" : "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            list += ',';
        }
        if (shape == ListShape::Object) {
            list += "\"f" + keys[i] + "\":";
        }
        list += entries[i];
    }
    list += shape == ListShape::Object ? "}" : "]";
    const std::string json = R"({"error":{"id":0,"msg":"is access"},"data":{"data":)" + list + "}}";
    return wrapping == Wrapping::Callback ? "g(" + json + ")" : json;
}

inline std::string ListAnswer(const std::vector<ListFund>& funds, Wrapping wrapping = Wrapping::Callback,
                              ListShape shape = ListShape::Object) {
    std::vector<std::string> entries;
    std::vector<std::string> keys;
    for (const ListFund& fund : funds) {
        entries.push_back(EntryJson(fund));
        keys.push_back(fund.code);
    }
    return ListAnswerOfEntries(entries, keys, wrapping, shape);
}

// A file's bytes; empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace fs::test
