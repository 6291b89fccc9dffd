#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstddef>
#include <string>

// The kinds of resource a skin resource file holds, as the skin names them.
enum class SkinResourceKind {
    Bitmap, // a .bmp picture
    Jpeg, // a JPEG picture ("Jpeg" resources)
};

// A skin resource file ("skin/QvRes.rcc"): pictures addressed by resource id, registered
// for the time a window takes its images and freed right after, as the skinned windows
// load and free their skin library. Images taken out are copies that outlive the library.
class SkinResourceLibrary {
public:
    SkinResourceLibrary() = default;
    ~SkinResourceLibrary();
    SkinResourceLibrary(const SkinResourceLibrary&) = delete;
    SkinResourceLibrary& operator=(const SkinResourceLibrary&) = delete;

    // Registers the file; a relative path starts at g_programFolder. Frees a file loaded
    // before. False when the file is missing, larger than kMaxResourceFileBytes, or no
    // sound resource file (IsSoundResourceFile).
    bool load(const std::string& path);
    void free();
    bool isLoaded() const { return !m_root.isEmpty(); }

    // A copy of the resource's bytes; empty when it is missing or nothing is loaded.
    QByteArray resource(int id, SkinResourceKind kind) const;
    // The picture of a resource; null when missing, or when its header gives a picture
    // larger than its place's bound (SkinResourceBound), which is then never decoded.
    QImage picture(int id, SkinResourceKind kind) const;
    QImage bitmap(int id) const { return picture(id, SkinResourceKind::Bitmap); }

    // Where a resource lies inside the file; the skin generator packs it there.
    static QString ResourceName(int id, SkinResourceKind kind)
    {
        return kind == SkinResourceKind::Jpeg ? QStringLiteral("Jpeg/%1.jpeg").arg(id)
                                              : QStringLiteral("bitmap/%1.bmp").arg(id);
    }

    // No skin's pictures come near this.
    static constexpr std::size_t kMaxResourceFileBytes = std::size_t{64} << 20;

private:
    std::string m_bytes; // the file as registered; Qt reads it in place
    QString m_root; // the map root the file is registered under, empty when none
};
