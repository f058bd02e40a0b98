#pragma once
// Where the engine and the game find their files: resources of the application bundle (textures,
// sprite-sheet and font descriptions, sounds) and the Documents folder (the saved game, settings).

#include <cstdio>
#include <string>
#include <string_view>

class FileUtil {
public:
    // The one instance, made on first use; it has no state.
    static FileUtil* getInstance();

    // The full path of the bundle resource `name` of type `ext` ("PericlesB18", "dat"), or an empty
    // text when the bundle has no such file (callers treat that as their failure).
    std::string getPathToFile(std::string_view name, std::string_view ext) const;

    // Opens that resource for reading raw bytes ("rb"). Answers the open file, which the caller owns
    // and closes with fclose, or null when the resource is missing or cannot be opened.
    FILE* openFile(std::string_view name, std::string_view ext) const;

    // "<Documents>/<name>.<ext>" under the data root. The file need not exist and is not created; the
    // Documents folder is created when missing, so that the caller can write the file at once.
    std::string getDocumentsPath(std::string_view name, std::string_view ext) const;

private:
    FileUtil() = default;
    static FileUtil* instance;
};
