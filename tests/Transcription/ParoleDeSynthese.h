#pragma once
// De la vraie parole pour les tests : un texte dit en anglais par espeak-ng
// (la voix que reconnaît le modèle anglais), rendu en flottants mono au débit
// voulu.

#include "Plateforme/Transcription/Reechantillonneur.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <algorithm>
#include <vector>

namespace Tests {

inline bool syntheseVocale() {
    return !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty();
}

// Vide quand espeak-ng manque ou que son fichier ne se lit pas ; `vitesse` en
// mots par minute, `voix` celle d'espeak-ng.
inline std::vector<float> parole(const QString& texte, double debit, int vitesse = 150,
                                 const QString& voix = QStringLiteral("en-us+f2")) {
    QTemporaryDir dossier;
    const QString wav = dossier.filePath(QStringLiteral("parole.wav"));
    if (QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), voix, QStringLiteral("-s"),
                                                        QString::number(vitesse), QStringLiteral("-w"), wav, texte}) !=
        0)
        return {};
    QFile f(wav);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray o = f.readAll();
    if (o.size() < 12 || !o.startsWith("RIFF") || o.mid(8, 4) != "WAVE")
        return {};
    // Les morceaux du RIFF : "fmt " (mono, 16 bits, son débit) et "data".
    double source = 0;
    const char* donnees = nullptr;
    qsizetype taille = 0;
    for (qsizetype p = 12; p + 8 <= o.size();) {
        const QByteArray id = o.mid(p, 4);
        const qsizetype n = std::min<qsizetype>(qFromLittleEndian<quint32>(o.constData() + p + 4), o.size() - p - 8);
        const char* corps = o.constData() + p + 8;
        if (id == "fmt " && n >= 16) {
            if (qFromLittleEndian<quint16>(corps + 2) != 1 || qFromLittleEndian<quint16>(corps + 14) != 16)
                return {};
            source = qFromLittleEndian<quint32>(corps + 4);
        } else if (id == "data") {
            donnees = corps;
            taille = n;
        }
        p += 8 + n + (n & 1);
    }
    if (source <= 0 || !donnees)
        return {};
    std::vector<float> entree(std::size_t(taille / 2));
    for (std::size_t i = 0; i < entree.size(); ++i)
        entree[i] = float(qFromLittleEndian<qint16>(donnees + 2 * i)) / 32768.0f;
    Plateforme::Reechantillonneur vers(source, debit);
    std::vector<float> sortie;
    if (!vers.valide() || !vers.convertir(entree.data(), entree.size(), sortie) || !vers.vider(sortie))
        return {};
    return sortie;
}

}  // namespace Tests
