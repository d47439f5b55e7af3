// Fuzzes the form file reader: any input either loads or raises FormFileError, and what loads saves to
// a text that loads again to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "uxkit2/host/FormFile.h"

using namespace plat::host;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    FormData form;
    try {
        form = ParseFormFile(text, "fuzz.uxf", nullptr);
    } catch (const FormFileError&) {
        return 0;
    }
    std::string saved = SerializeFormFile(form);
    FormData again = ParseFormFile(saved, "saved.uxf", nullptr);
    if (SerializeFormFile(again) != saved) std::abort();
    return 0;
}
