#pragma once
// Une image à montrer : en ligne (adresse "data:" portant du Base64) ou sur
// le service (chemin ou adresse résolus contre la base du client).

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

struct SourceImage {
    enum class Genre { donnees, distante };
    Genre genre = Genre::distante;
    QString texte;

    static SourceImage donnees(QString t) { return {Genre::donnees, std::move(t)}; }
    static SourceImage distante(QString t) { return {Genre::distante, std::move(t)}; }

    // "p:" et le chemin ; "d:", les 64 premiers caractères puis la longueur.
    QString id() const;
    bool operator==(const SourceImage&) const = default;

    // L'image d'une source en ligne : le Base64 après la première virgule.
    // Sans virgule, Base64 invalide ou octets illisibles : absente.
    static std::optional<QImage> decoderDonnees(const QString& texte);
};

size_t qHash(const SourceImage& s, size_t graine = 0) noexcept;
