#pragma once
// Le presse-papiers du bureau par QClipboard ; il faut une QGuiApplication.

#include "Plateforme/PressePapiers/PressePapiers.h"

namespace Plateforme {

class PressePapiersQt final : public PressePapiers {
public:
    std::optional<QString> texte() const override;
    std::optional<QString> html() const override;
    std::optional<QByteArray> rtf() const override;
    void ecrireTexte(const QString& texte) override;
    void ecrireMiseEnForme(const QString& texte, const QString& html) override;
    void ecrireFichiers(const QList<QUrl>& fichiers) override;
    void ecrireImage(const QByteArray& image) override;
    void ecrireSecret(const QString& texte) override;
};

}  // namespace Plateforme
