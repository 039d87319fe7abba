// Language files of code texts (XML).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "state/LangueModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietStart();
    LangueModel& model = LangueModel::inst();
    // The lookup follows only a parse that reported success, on a model shared by all inputs of
    // the process.
    if (model.ParseCodeText(fuzz::text(data, size), "Langue/fuzz_code")) model.TransCodeText("番茄罐头");
    return 0;
}
