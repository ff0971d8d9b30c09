/*
 * Keeps one key of the settings file in memory and writes changed DWORDs back through a lock and
 * an atomic replacement. Opening builds a key state from the sub key and the file's path, then
 * loads and parses the text. Reading and enumerating walk that parsed copy without going back to
 * the file. Writing reloads the file under the lock, builds the new text from the parsed lines,
 * replaces the file and parses the result into the same key. The caller owns an opened key until
 * closeRegistryKey deletes it.
 */
#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/UserDirectories.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

// The document borrows its characters from text, so whenever text is replaced it has to be parsed
// again before document is used.
struct RegistryKeyState {
    char keyPath[512];  // "HKEY_CURRENT_USER\<sub key>", as the file's section names it
    char filePath[4096];
    bool writable = false;
    Array<char> text;  // the file as last read or written
    RegistryDocument document;
};

namespace {

// A settings file is a few kilobytes; anything this large is not one.
const unsigned maxRegistryFileBytes = 16u << 20;

// A missing file reads as an empty one.
bool loadFile(RegistryKeyState &key, const char *path, bool &missing, FileError &error) {
    // Reading into a local array first means that a failed read leaves the key's text and document
    // as they were.
    Array<char> contents;
    FileReadResult result = readWholeFile(path, maxRegistryFileBytes, contents, &error);
    missing = result == FileReadResult::Missing;
    if (result == FileReadResult::Failed) return false;
    if (missing) contents.add('\0');
    key.text = std::move(contents);
    // The array ends with a zero that is not part of the text, hence the minus one; a missing file
    // holds just that zero and parses with length 0.
    parseRegistryText(key.text.data(), key.text.getCount() - 1, key.document);
    return true;
}

// The first run makes the folders of the configured place; the target of a link must be there.
bool makeFileFolder(const char *file, FileError &error) {
    char folder[4096];
    // This copies a full 4096 bytes whatever the path's length, so file has to point to a buffer
    // of at least that size, as filePath is.
    std::memcpy(folder, file, sizeof(folder));
    char *slash = std::strrchr(folder, '/');
    // Without a slash, or with the root as the folder, there is nothing to make.
    if (!slash || slash == folder) return true;
    *slash = '\0';
    return makeFolders(folder) || error.setFromErrno(errno);
}

// Fills in both paths but loads nothing; null when the sub key can't stand in a section line or no
// file path fits.
RegistryKey makeKey(const char *subKey) {
    if (!subKey) return nullptr;
    RegistryKeyState *key = new RegistryKeyState;
    const char root[] = "HKEY_CURRENT_USER\\";
    size_t subKeyLength = std::strlen(subKey);
    // sizeof(root) is 19 with its terminating zero, so a sub key of up to 493 characters fits the
    // 512 bytes.
    if (sizeof(root) + subKeyLength > sizeof(key->keyPath) || !isStorableValueName(subKey) ||
        std::strchr(subKey, ']') || !getRegistryFilePath(key->filePath, sizeof(key->filePath))) {
        delete key;
        return nullptr;
    }
    std::memcpy(key->keyPath, root, sizeof(root) - 1);
    std::memcpy(key->keyPath + sizeof(root) - 1, subKey, subKeyLength + 1);
    return key;
}

// The value lines of the key, in file order.
const RegistryLine *valueAt(const RegistryKeyState &key, unsigned index) {
    const RegistryDocument &document = key.document;
    for (const RegistryLine &line : document.lines) {
        if (line.kind != RegistryLineKind::Value || line.section < 0) continue;
        if (!isSectionOf(document, document.lines[line.section], key.keyPath)) continue;
        // The index counts down over the key's values: for index 2 the first two matches take it
        // to 0 and the third is returned. Sections that repeat the key are numbered on as one run.
        if (index-- == 0) return &line;
    }
    return nullptr;
}

}  // namespace

bool getRegistryFilePath(char *buffer, unsigned bufferSize) {
    const char *override = std::getenv("QV_REGISTRY_FILE");
    if (override && *override) {
        size_t length = std::strlen(override);
        // An override that is too long fails instead of falling back to the default file.
        if (length >= bufferSize) return false;
        std::memcpy(buffer, override, length + 1);
        return true;
    }
    char configFolder[4096];
    return getUserConfigDirectory(configFolder, sizeof(configFolder)) &&
           joinPath(buffer, bufferSize, configFolder, "Talvo/registry.reg");
}

bool openRegistryKeyForReading(const char *subKey, RegistryKey &key, FileError *error) {
    FileError ignored;
    key = makeKey(subKey);
    bool missing = false;
    if (key && loadFile(*key, key->filePath, missing, error ? *error : ignored) && !missing &&
        hasSection(key->document, key->keyPath))
        return true;
    closeRegistryKey(key);
    key = nullptr;
    return false;
}

bool createRegistryKey(const char *subKey, RegistryKey &key, FileError *error) {
    FileError ignored;
    FileError &why = error ? *error : ignored;
    key = makeKey(subKey);
    if (!key) return why.set("no place for the settings file was found");
    bool missing = false;
    // A missing file is no failure here, unlike when opening for reading; the key then starts with
    // an empty document.
    if (loadFile(*key, key->filePath, missing, why)) {
        key->writable = true;
        return true;
    }
    closeRegistryKey(key);
    key = nullptr;
    return false;
}

void closeRegistryKey(RegistryKey key) { delete key; }

RegistryStatus enumerateRegistryValue(RegistryKey key, unsigned index, char *nameBuffer, unsigned nameBufferSize,
                                      uint32_t &type) {
    if (!key || !nameBuffer) return RegistryStatus::Failed;
    const RegistryLine *line = valueAt(*key, index);
    if (!line) return RegistryStatus::NoMoreItems;
    // The terminating zero needs room too: a name of 7 characters takes a buffer of 8.
    if (line->nameLength >= nameBufferSize) return RegistryStatus::MoreData;
    // A key whose values are all unnamed (@) has no name characters at all, and no storage for them.
    if (line->nameLength > 0) std::memcpy(nameBuffer, key->document.names.data() + line->nameStart, line->nameLength);
    nameBuffer[line->nameLength] = '\0';
    type = line->type;
    return RegistryStatus::Ok;
}

bool readRegistryDword(RegistryKey key, const char *name, uint32_t &value) {
    if (!key || !name) return false;
    for (unsigned i = 0; const RegistryLine *line = valueAt(*key, i); i++) {
        if (!nameEquals(key->document, *line, name)) continue;
        // The first line of the name decides, the same line a write would replace, even if a DWORD
        // of that name follows.
        if (line->type != RegistryTypeDword) return false;
        value = line->dword;
        return true;
    }
    return false;
}

bool writeRegistryDwords(RegistryKey key, const RegistryDword *values, unsigned count, FileError *error) {
    FileError ignored;
    FileError &why = error ? *error : ignored;
    if (!key || !key->writable) return why.set("the key is not open for writing");
    for (unsigned i = 0; i < count; i++)
        if (!isStorableValueName(values[i].name)) return why.set("a value name holds a control character");
    char target[4096];
    if (!makeFileFolder(key->filePath, why) || !resolveFileLinks(key->filePath, target, sizeof(target), why))
        return false;
    FileLock lock;
    // The lock, the reload and the replacement take the resolved target, not the path as
    // configured, which may be a link.
    if (!lock.acquire(target, why)) return false;
    // Start from the file as it is now, so that nothing written since the key was opened is lost.
    bool missing = false;
    if (!loadFile(*key, target, missing, why)) return false;
    Array<char> newText;
    writeRegistryDwordsText(key->document, key->keyPath, values, count, newText);
    if (!writeFileAtomically(target, newText.data(), newText.getCount(), why)) return false;
    // The zero joins the text after the file is written, so it stays in memory and the length
    // passed to the parser is again the count minus one.
    newText.add('\0');
    key->text = std::move(newText);
    parseRegistryText(key->text.data(), key->text.getCount() - 1, key->document);
    return true;
}

bool writeRegistryDword(RegistryKey key, const char *name, uint32_t value, FileError *error) {
    const RegistryDword one{name, value};
    return writeRegistryDwords(key, &one, 1, error);
}
