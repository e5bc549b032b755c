#pragma once
// Ce que fait un clic sur un lien d'un texte montré par l'application : une
// citation va à l'écran qui montre le document cité, un lien de note ouvre la
// note dans l'application, une adresse web part au navigateur, et tout autre
// lien est refusé avec une explication (la feuille « Lien non suivi »). Aucun
// lien n'est jamais remis tel quel au système.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

// Une adresse web en attente d'être ouverte ; son identité est son texte entier.
struct PageOuverte {
    QUrl url;
    QString id() const { return url.toString(QUrl::FullyEncoded); }
    bool operator==(const PageOuverte& autre) const { return id() == autre.id(); }
};

class PolitiqueDeLiens;

// Confie au navigateur chaque nouvelle page de la politique, puis la vide :
// la même adresse cliquée deux fois s'ouvre deux fois.
class FeuilleNavigateur final : public QObject {
    Q_OBJECT
public:
    explicit FeuilleNavigateur(PolitiqueDeLiens& politique);
};

class PolitiqueDeLiens final : public QObject {
    Q_OBJECT
public:
    struct Decision {
        enum class Genre { rien, document, note, page, explication };
        Genre genre = Genre::rien;
        QString premier;  // le slug, l'id de la note, l'adresse ou le texte de la feuille
        QString second;   // le libellé d'une citation
        bool operator==(const Decision&) const = default;
    };

    static inline const QString titreDeLaFeuille = QStringLiteral("Lien non suivi");
    static inline const QString annuler = QStringLiteral("Annuler");
    static inline const QString sansDocument =
        QStringLiteral("Ce document cité s'ouvre depuis la discussion où il apparaît.");
    static inline const QString sansNote = QStringLiteral("Cette note s'ouvre depuis la section Notes.");
    static QString refus(const QString& lien);

    // La table de décision ; `origines` : les adresses de l'application web.
    static Decision trier(const QString& lien, bool avecDocument, bool avecNote, const QStringList& origines);

    using ActionDocument = std::function<void(const QString& slug, const QString& libelle)>;
    using ActionNote = std::function<void(const QString& id)>;
    explicit PolitiqueDeLiens(ActionDocument document = {}, QObject* parent = nullptr);

    // L'action de l'écran hôte qui ouvre une note ; absente hors de la fenêtre principale.
    void definirOuvrirNote(ActionNote ouvrirNote) { ouvrirNote_ = std::move(ouvrirNote); }
    // Un clic sur un lien ; il est toujours tenu pour traité.
    void suivre(const QString& lien);

    // L'adresse web en attente du navigateur.
    const std::optional<PageOuverte>& page() const { return page_; }
    void viderPage();

    // Le seul branchement des vues qui montrent des liens : les clics d'un
    // QLabel (linkActivated), d'un QTextBrowser (anchorClicked) ou d'une
    // VueMarkdown (lienActive) vont à la politique de l'écran le plus proche
    // qui en porte une (`poserSur`), sinon à celle par défaut ; la vue
    // n'ouvre plus jamais un lien d'elle-même.
    static void brancher(QObject* vue);
    void poserSur(QObject* ecran);
    static PolitiqueDeLiens* pour(const QObject* vue);
    // Celle des vues hors de tout écran qui en porte une (la fenêtre principale).
    static void definirParDefaut(PolitiqueDeLiens* politique);

    // Le texte de la feuille « Lien non suivi » ; elle est levée tant qu'il est posé.
    const std::optional<QString>& montre() const { return montre_; }
    void fermer();

signals:
    void montreChange();
    void pageChange();

private:
    void montrer(QString texte);
    ActionDocument document_;
    ActionNote ouvrirNote_;
    std::optional<QString> montre_;
    std::optional<PageOuverte> page_;
    FeuilleNavigateur* navigateur_;
};
