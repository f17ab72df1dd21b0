// Writes the fuzzers' seed inputs, made with the encoder itself: replies the agent may give
// to the Search control, and requests in the round-trip fuzzer's input form.
#include "agentlink/wire/encoder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

void WriteFile(const std::string& path, const void* bytes, std::size_t n) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes, 1, n, file) != n || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

// A null text is a name sent with length 0.
void WriteList(const std::string& path, const std::vector<const char*>& texts, std::int32_t current) {
    std::vector<SearchAreaName> names;
    for (const char* text : texts) names.push_back({const_cast<char*>(text)});
    SearchAreaList list = {{0, nullptr}, std::int32_t(names.size()), current, names.data()};
    std::vector<std::uint8_t> mailbox(2048);
    ByteWriter writer(mailbox.data(), mailbox.size());
    SendRecord(kSearchAreaListDesc, &list, writer);
    WriteFile(path, mailbox.data(), writer.Written());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string root = argv[1];
    WriteList(root + "/list/example", {"Docs", ""}, 1);
    WriteList(root + "/list/missing", {nullptr, "a"}, 0);
    std::vector<std::string> areas;
    for (int i = 0; i < 120; ++i) areas.push_back("Area " + std::to_string(i));
    std::vector<const char*> many;
    for (const std::string& area : areas) many.push_back(area.c_str());
    WriteList(root + "/list/many", many, 7);

    const std::uint8_t request[] = {0x00, 0x04, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00,
                                    0x00, 0x02, 'a',  'b',  'c',  0x00, 0x06, 0x00, 0x00,
                                    0x00, 0x01, 0x07, 0x00, 0x00, 0x00, 0x00};
    WriteFile(root + "/request/example", request, sizeof request);
    return 0;
}
