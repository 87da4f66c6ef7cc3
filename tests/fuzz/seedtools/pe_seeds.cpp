// Writes the PE fixture images of the platform tests as fuzz seeds: a PE32
// and a PE32+ image, each with and without a code section and extra
// resource entries. Built and run by make_seeds.sh.
#include <cstdio>
#include <string>

#include "PeFixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    struct Variant {
        const char* name;
        bool pe32Plus;
        bool codeSectionFirst;
        bool otherEntries;
    };
    const Variant variants[] = {
        {"fixture-pe32", false, true, true},
        {"fixture-pe32-plain", false, false, false},
        {"fixture-pe32plus", true, true, true},
        {"fixture-pe32plus-plain", true, false, false},
    };
    for (const Variant& v : variants) {
        pefixture::Options options;
        options.parts = {2, 4, 1, 2};
        options.pe32Plus = v.pe32Plus;
        options.codeSectionFirst = v.codeSectionFirst;
        options.otherEntries = v.otherEntries;
        if (!pefixture::WriteFile(folder + "/" + v.name, pefixture::Build(options).bytes)) return 1;
    }
    return 0;
}
