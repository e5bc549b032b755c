#pragma once
// Le presse-papiers du bureau : texte brut ("text/plain"), HTML ("text/html")
// et RTF ("text/rtf", sinon "application/rtf") à lire ; à écrire, un texte,
// une liste de fichiers ("text/uri-list"), une image ou un texte secret (que
// les gestionnaires de presse-papiers n'archivent pas). L'implémentation Linux
// est sur QClipboard (PressePapiersQt.h) ; la doublure garde tout en mémoire.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace Plateforme {

class PressePapiers {
public:
    virtual ~PressePapiers() = default;

    // Chaque type absent donne nullopt ; présent mais vide, une valeur vide.
    virtual std::optional<QString> texte() const = 0;
    virtual std::optional<QString> html() const = 0;
    virtual std::optional<QByteArray> rtf() const = 0;
    // Chaque écriture remplace tout le contenu.
    virtual void ecrireTexte(const QString& texte) = 0;
    // Un texte mis en forme : le HTML quand il n'est pas vide, puis le texte brut.
    virtual void ecrireMiseEnForme(const QString& texte, const QString& html) = 0;
    // Des fichiers locaux, en adresses "file:" ; les autres adresses sont écartées.
    virtual void ecrireFichiers(const QList<QUrl>& fichiers) = 0;
    // Une image, donnée encodée (PNG ou tout format que Qt lit).
    virtual void ecrireImage(const QByteArray& image) = 0;
    // Un texte brut marqué secret ("x-kde-passwordManagerHint" = "secret").
    virtual void ecrireSecret(const QString& texte) = 0;

    // Le type et la valeur de la marque d'un texte secret.
    static inline const QString typeDeLaMarque = QStringLiteral("x-kde-passwordManagerHint");
    static inline const QByteArray marqueSecrete = QByteArrayLiteral("secret");
    // Les adresses de fichiers locaux seules, dans l'ordre.
    static QList<QUrl> fichiersLocaux(const QList<QUrl>& adresses);

    // Le presse-papiers du processus : la doublure tant qu'aucun autre n'est installé.
    static PressePapiers& courant();
    static void installer(PressePapiers* pressePapiers);
};

class PressePapiersEnMemoire final : public PressePapiers {
public:
    std::optional<QString> texte() const override { return texte_; }
    std::optional<QString> html() const override { return html_; }
    std::optional<QByteArray> rtf() const override { return rtf_; }
    void ecrireTexte(const QString& texte) override;
    void ecrireMiseEnForme(const QString& texte, const QString& html) override;
    void ecrireFichiers(const QList<QUrl>& fichiers) override;
    void ecrireImage(const QByteArray& image) override;
    void ecrireSecret(const QString& texte) override;
    const QList<QUrl>& fichiers() const { return fichiers_; }
    const std::optional<QByteArray>& image() const { return image_; }
    bool secret() const { return secret_; }

    // Pose un contenu comme le ferait une autre application.
    void poser(std::optional<QString> texte, std::optional<QString> html = std::nullopt,
               std::optional<QByteArray> rtf = std::nullopt);

private:
    std::optional<QString> texte_;
    std::optional<QString> html_;
    std::optional<QByteArray> rtf_;
    QList<QUrl> fichiers_;
    std::optional<QByteArray> image_;
    bool secret_ = false;
};

}  // namespace Plateforme
