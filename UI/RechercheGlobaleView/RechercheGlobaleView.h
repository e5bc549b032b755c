#pragma once
// L'écran « Rechercher » : un champ, puis les réponses du moteur de la
// recherche globale en sections servies (discussions, notes, documents,
// fichiers). Chaque écran part d'un champ vide et d'un moteur neuf ; rien
// n'est cherché à l'ouverture. Une rangée ouvre sa conversation, sa note,
// l'aperçu de son document ou la feuille de son fichier. La commande
// « Rechercher… » rend le focus au champ d'un écran déjà montré.

#include "Core/Modeles/Models/GeneratedFile.h"
#include "Core/Modeles/Recherche/RechercheGlobale.h"
#include "Core/Modeles/Recherche/ResultatsRecherche.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/ColonneDeRangees.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class Carte;
class ChampRecherche;
class EcranRacineFlottant;
class FeuilleLiee;
class MoteurRechercheGlobale;
class PileRacine;
class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;
class Session;
class Texte;

// Une rangée de résultat : un seul bouton, un seul élément d'accessibilité.
class LigneRechercheGlobale final : public BoutonBase {
    Q_OBJECT
public:
    // Sous une autre rangée de sa carte, elle peint le séparateur qui l'en sépare,
    // dans le point qu'elle prend de plus en haut.
    LigneRechercheGlobale(GenreSection genre, const ResultatRechercheGlobale& resultat, const QDateTime& maintenant,
                          std::function<void()> ouvrir, bool sousUneAutre = false, QWidget* parent = nullptr);
    // Reprise pour un autre résultat : ses textes changent, ses widgets restent
    // (un titre inchangé ne se remet pas en forme).
    void reposer(GenreSection genre, const ResultatRechercheGlobale& resultat, const QDateTime& maintenant,
                 std::function<void()> ouvrir, bool sousUneAutre);
    static Picto pictoDe(GenreSection genre);
    // Le texte de l'extrait et ses plages fortes (en UTF-16).
    static std::pair<QString, QList<std::pair<qsizetype, qsizetype>>> extrait(const QList<SegmentRecherche>& segments);
    const QString& cle() const { return cle_; }
    bool sousUneAutre() const { return sousUneAutre_; }
    // Nuls quand le résultat n'en a pas.
    Texte* date() const { return avecDate_ ? date_ : nullptr; }
    Texte* detail() const { return avecDetail_ ? detail_ : nullptr; }
    Texte* extrait() const { return avecExtrait_ ? extrait_ : nullptr; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static constexpr int kTaillePicto = 16;
    QString cle_;
    bool sousUneAutre_ = false;
    Picto picto_;
    std::function<void()> ouvrir_;
    QHBoxLayout* rangee_ = nullptr;
    QVBoxLayout* colonne_ = nullptr;
    QHBoxLayout* ligneTitre_ = nullptr;
    QSpacerItem* placeDuPicto_ = nullptr;
    Texte* titre_ = nullptr;
    // Faits à leur première venue, cachés quand un résultat repris n'en a pas.
    Texte* date_ = nullptr;
    Texte* detail_ = nullptr;
    Texte* extrait_ = nullptr;
    bool avecDate_ = false;
    bool avecDetail_ = false;
    bool avecExtrait_ = false;
};

class RechercheGlobaleView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString aide = QStringLiteral("Dans vos discussions, vos notes, vos documents et vos fichiers.");
    static inline const QString invite = QStringLiteral("Discussions, notes, documents, fichiers");
    static inline const QString texteDAide = QStringLiteral(
        "Tapez au moins deux caractères. Les titres s'affichent pendant la frappe, le contenu après une courte pause.");
    static inline const QString avanceeParDefaut = QStringLiteral("Recherche avancée dans les documents");
    static inline const QString enCours = QStringLiteral("Recherche dans le contenu…");
    static inline const QString plus = QStringLiteral("Et d'autres résultats : précisez la recherche.");

    explicit RechercheGlobaleView(Session& session, QWidget* parent = nullptr);
    ~RechercheGlobaleView() override;

    MoteurRechercheGlobale& moteur() const { return *moteur_; }
    ChampRecherche* champ() const { return champ_; }
    EcranRacineFlottant* ecran() const { return ecran_; }
    // Ce qui est sous le champ, refait à chaque changement du moteur ou de la question.
    QWidget* contenu() const { return contenu_; }
    const QList<QPointer<LigneRechercheGlobale>>& lignes() const { return lignes_; }
    // L'écran poussé d'ici (conversation, aperçu, recherche de documents), tant qu'il est là.
    QWidget* pousse() const { return pousse_; }
    // La feuille du fichier ouvert, tant qu'elle est là.
    FeuilleLiee* feuilleDuFichier() const { return feuille_; }
    const std::optional<GeneratedFile>& fichier() const { return fichier_.valeur(); }
    int tirageDeFocus() const { return tirage_; }
    // L'aperçu poussé a ouvert une discussion.
    bool filDepuisApercu() const { return filDepuisApercu_; }

    void ouvrir(const ResultatRechercheGlobale& resultat);
    // L'écran d'une nouvelle discussion que la recherche ouvre, son texte de
    // départ posé dans le composeur.
    static QWidget* nouvelleDiscussion(Session& session, const QString& texteDeDepart);
    void ouvrirAvancee();

private:
    void refaire();
    // Le clavier à la rangée de cette clé, posée s'il le faut ; au champ quand elle est partie.
    void rendreLeClavier(const QString& cle);
    // Sous ce parent déjà dans la fenêtre, avant que ses rangées ne s'y posent.
    QWidget* resultats(const VueRechercheGlobale& vue, QWidget* parent);
    // Pose jusqu'à `combien` rangées en attente, puis la suite à l'image d'après.
    void poserDesRangees(int combien);
    // Les rangées et les sections du contenu qui part, gardées pour la réponse suivante.
    void garderLesRangees();
    // Les rangées que la fenêtre peut montrer sous le haut du contenu, au plus kRangeesDuPremierEcran.
    int rangeesDuPremierEcran() const;
    QWidget* boutonAvancee(const QString& titre);
    // La ligne d'attente : celle du contenu qui part quand elle dit la même chose, sinon une neuve.
    QWidget* indicateur(QWidget* parent);
    void pousser(QWidget* ecran, bool dansLaColonne, bool fil);
    void signalerLeFil();

    Session& session_;
    MoteurRechercheGlobale* moteur_;
    QString question_;
    int tirage_ = 0;
    bool filDepuisApercu_ = false;
    bool filPousse_ = false;
    ChampRecherche* champ_;
    EcranRacineFlottant* ecran_;
    PileRacine* pile_;
    QVBoxLayout* colonne_;
    QWidget* contenu_ = nullptr;
    QList<QPointer<LigneRechercheGlobale>> lignes_;
    QPointer<QWidget> indicateur_;
    bool indicateurEnCours_ = false;
    // Les rangées servies pas encore posées, dans l'ordre, sous leur carte ; leur
    // résultat est celui de vueDesRangees_, que rien ne modifie (sans copie par rangée).
    struct RangeeAVenir {
        QPointer<Carte> carte;
        GenreSection genre;
        const ResultatRechercheGlobale* resultat;
    };
    VueRechercheGlobale vueDesRangees_;
    // Une rangée gardée reprise pour ce résultat (celle du même résultat d'abord), ou une neuve.
    LigneRechercheGlobale* rangeePour(const RangeeAVenir& a, bool sousUneAutre, bool* reprise);
    static constexpr int kRangeesDuPremierEcran = 24;
    static constexpr int kHauteurIndicateur = 18;
    static constexpr int kRangeesParLot = 40;
    static constexpr int kImageMs = 16;
    QList<RangeeAVenir> rangeesAVenir_;
    // Les rangées gardées, au plus kRangeesGardees, et les sections, cachées sous la réserve (jamais montrée).
    static constexpr int kRangeesGardees = 64;
    QWidget* reserve_;
    QList<LigneRechercheGlobale*> gardees_;
    // Une section montrée (son titre, sa carte, ses notes), reprise quand la suivante dit la même chose.
    struct SectionPosee {
        QPointer<QWidget> bloc;
        QPointer<Carte> carte;
        GenreSection genre;
        QString titre;
        bool plus = false;
        std::optional<QString> limite;
    };
    QList<SectionPosee> sectionsPosees_;
    QList<SectionPosee> sectionsGardees_;
    int tirageDesRangees_ = 0;
    QDateTime maintenantDesRangees_;
    PassageDesAncetres passage_;
    QPointer<QWidget> pousse_;
    Liaison<std::optional<GeneratedFile>> fichier_{std::nullopt};
    FeuilleLiee* feuille_ = nullptr;
};
