#pragma once
#include <array>
#include <string_view>

namespace integration {

// The file-manager actions: each starts SealbrookEx with one mode switch and
// the selected paths. The data files for Dolphin and Nemo (integration/data)
// carry the same names and switches.
struct FileAction {
    std::string_view id;          // file and unique-id suffix: "sealbrook-<id>"
    std::string_view modeSwitch;  // "-e", "-x", "-d" or "-m"
    std::string_view nameEnglish;
    std::string_view nameKorean;
    std::string_view descriptionEnglish;
    std::string_view descriptionKorean;
    std::string_view icon;  // icon name in the hicolor theme
    bool containersOnly;    // offered for ".sbk" containers only
    // Offered on folders too: the job takes the files below them (Mail
    // sends only files, never a folder's contents).
    bool onFolders;
};

inline constexpr std::array<FileAction, 4> FILE_ACTIONS = {{
    {"encrypt", "-e", "Encrypt", "파일 암호화", "Encrypt the selected files into password-protected containers",
     "선택한 파일을 비밀번호로 보호되는 암호화 파일로 만듭니다", "sealbrook-encrypt", false, true},
    {"encrypt-mail", "-x", "Encrypt and mail", "파일 암호화 후 메일 보내기",
     "Encrypt the selected files and attach the containers to a new mail",
     "선택한 파일을 암호화한 뒤 새 메일에 첨부합니다", "sealbrook-encrypt", false, true},
    {"decrypt", "-d", "Decrypt", "파일 복호화", "Restore the plain files from the selected containers",
     "선택한 암호화 파일에서 원래 파일을 복원합니다", "sealbrook-decrypt", true, true},
    {"mail", "-m", "Mail", "메일 보내기", "Attach the selected files to a new mail as they are",
     "선택한 파일을 그대로 새 메일에 첨부합니다", "sealbrook", false, false},
}};

// The name of the menu group that holds the actions.
inline constexpr std::string_view MENU_NAME = "Sealbrook";

}  // namespace integration
