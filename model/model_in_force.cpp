// The model in force. The place in force may hold no file (no fit was stored yet), which is
// no model rather than a problem; a file named on purpose must be there.
#include "model/model_in_force.hpp"

#include <cerrno>

#include "storage/safe_files.hpp"

namespace model {

storage::File_Result Model_In_Force(const Model_Choice& choice, std::optional<Form_Model>& model,
                                    std::string& path, storage::Environment_Lookup lookup) {
    model.reset();
    Form_Model read;
    if (choice.Option) {
        if (*choice.Option == No_Model_Option) {
            path.clear();
            return {};
        }
        path = *choice.Option;
        if (storage::File_Result result = Read_Model_File(path, read); !result.Ok()) return result;
        model = read;
        return {};
    }
    path = storage::Form_Model_File(lookup);
    support::Unique_Fd fd;
    if (storage::File_Result opened = storage::Open_Regular_File(path, fd); !opened.Ok())
        return errno == ENOENT ? storage::File_Result{} : opened;
    std::string text;
    if (storage::File_Result result = storage::Read_Whole_Descriptor(fd.Get(), path, text);
        !result.Ok())
        return result;
    if (storage::File_Result result = Read_Model_Text(text, path, read); !result.Ok())
        return result;
    model = read;
    return {};
}

} // namespace model
