#pragma once
// La discussion posée à côté d'une note : un fil ancré à la note (à son
// ouverture, la conversation récente de la note est rouverte, sinon un fil
// neuf et sa phrase d'accueil), son en-tête (l'historique de la note, une
// nouvelle discussion, « Agrandir » vers la fenêtre principale, « Replier »)
// et la vue du fil dans sa variante du panneau. Échap la replie. Une recette
// que le dock de la note demande part dans un fil neuf, panneau ouvert ou non.

#include "Core/API/Familles/RecettesDeNote.h"
#include "Core/Apparence/ElementMenu.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class BoutonBase;
class DiscussionVue;
class QAbstractButton;
class SaisieDuFil;
class Session;
class VoletDeMenu;
struct FilAOuvrir;

class DiscussionDeportee final : public QWidget {
    Q_OBJECT
public:
    static constexpr int premiersDeLHistorique = 20;
    static inline const QString phraseDAccueil =
        QStringLiteral("Posez une question sur cette note, ou lancez une recette.");
    static inline const QString aucuneDiscussion = QStringLiteral("Aucune discussion sur cette note pour l'instant.");
    static inline const QString directJoint = QStringLiteral("La transcription en cours est jointe à votre question.");
    // Le fondu de la rangée de recettes quand ses recettes changent (ms).
    static constexpr int fonduDeLaRangee = 160;

    struct Entrees {
        QString noteId;
        QString titreNote;
        Session* session = nullptr;
        // La porte de la note ouverte (ses modifications vidées avant un envoi, avant « Agrandir »).
        std::optional<PorteDeLaNote> porte;
        std::function<void()> fermer;
        // Après la remise de la conversation à la fenêtre principale.
        std::function<void(const QString& conversationId)> agrandir;
        // La navigation de la fenêtre principale ; absente : par les intentions de l'application.
        std::function<void(const FilAOuvrir&)> ouvrirFil;
        // La recette que le dock de la note demande de lancer, et son effacement
        // quand le panneau la prend ; l'hôte appelle `recetteDemandee` à chaque demande.
        std::function<std::optional<QString>()> recetteALancer;
        std::function<void()> viderLaRecette;
        // La note s'enregistre ici et sa transcription en direct a de la parole ;
        // l'hôte appelle `suivreLeDirect` quand cela change.
        std::function<bool()> directJoint;
    };

    explicit DiscussionDeportee(Entrees entrees, QWidget* parent = nullptr);
    ~DiscussionDeportee() override;

    // Les éléments du menu de l'historique : la liste servie, la conversation montrée.
    static ElementsMenu elementsHistorique(const QList<ConversationSummary>& liste,
                                           const std::optional<QString>& courante, const QDateTime& maintenant,
                                           const std::function<void(const QString&)>& choisir);

    // Les recettes de la rangée : celles servies pour la situation de la note, trois au plus.
    static constexpr int recettesDeLaRangee = 3;
    static QList<RecetteVue> rangee(const std::optional<VueRecettes>& vue);
    // Le libellé d'une recette demandée : cherché dans tout le catalogue, puis
    // les choix par situation, puis les rangées ; « Recette » sinon.
    static QString libelleDeRecette(const std::optional<VueRecettes>& vue, const QString& id);
    // La durée du fondu de la rangée : aucune quand le mouvement est réduit.
    static int dureeDuFondu(bool sansAnimation) { return sansAnimation ? 0 : fonduDeLaRangee; }

    // Le dock demande une recette : prise tout de suite quand le panneau a démarré,
    // sinon à son démarrage.
    void recetteDemandee();
    // Vide la demande, puis envoie la recette dans un fil neuf (le composeur garde
    // son texte, ses pièces et ses réglages). Ne lève jamais.
    QCoro::Task<> lancerDepuisLeDock(QString id);
    void suivreLeDirect();
    // L'annonce de la transcription jointe, au-dessus du composeur.
    QWidget* annonceDuDirect() const { return annonce_; }

    FilDeDiscussion* fil() const { return fil_; }
    RecettesDeNote* recettes() const { return recettes_; }
    // La rangée au-dessus du composeur : une pastille par recette, puis « Toutes les recettes ».
    QWidget* rangeeDeRecettes() const { return rangee_; }
    SaisieDuFil* saisie() const { return saisie_; }
    DiscussionVue* vue() const { return vue_; }
    VoletDeMenu* historique() const { return historique_; }
    QAbstractButton* bouton(const QString& libelle) const;
    // La remise à la fenêtre principale (rien sans conversation ouverte).
    QCoro::Task<> agrandirLaDiscussion();
    void nouvelleDiscussion();
    // Les feuilles de l'en-tête : les fichiers de la conversation, ses réglages.
    void ouvrirLesFichiers();
    void ouvrirLesReglages();
    // Le renommage de la conversation chargée.
    void renommer();

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* entete();
    QWidget* relances(const Message& m);
    QWidget* creerRangeeDeRecettes();
    QWidget* avantLeChamp();
    void remplirLaRangee();
    void lancerRecette(const QString& id, const QString& libelle);
    void ouvrirToutesLesRecettes();
    QCoro::Task<> demarrer();
    void suivreLeFil();

    Entrees entrees_;
    FilDeDiscussion* fil_;
    SaisieDuFil* saisie_;
    RecettesDeNote* recettes_;
    QWidget* rangee_ = nullptr;
    QList<QAbstractButton*> pastillesDeRecettes_;
    QStringList idsDeLaRangee_;
    std::optional<QList<RecetteVue>> rangeeMontree_;
    QWidget* annonce_ = nullptr;
    DiscussionVue* vue_ = nullptr;
    VoletDeMenu* historique_ = nullptr;
    QAbstractButton* fichiers_ = nullptr;
    QAbstractButton* reglages_ = nullptr;
    QAbstractButton* nouvelle_ = nullptr;
    QAbstractButton* agrandir_ = nullptr;
    QAbstractButton* replier_ = nullptr;
    std::unique_ptr<Plateforme::Echeance> focus_;
};
