#pragma once
// Le menu « Plus d'actions » d'une page de note et les trois opérations qu'il
// mène lui-même : l'impression, l'export (PDF, HTML, Markdown, Word) et le
// mode lecture. Les autres entrées posent l'état que montre le cadre de la
// page (feuilles, dialogues) par ses gestes. Un résultat attendu ne
// s'applique qu'à la note qui l'a demandé.

#include "Core/Apparence/ElementMenu.h"
#include "Core/PageNote/ExportNote.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class BailNote;
class PageNoteModele;

class ActionsDeNote final : public QObject {
    Q_OBJECT
public:
    static inline const QString messageLectureRefusee =
        QStringLiteral("La note n'a pas pu être enregistrée : le mode lecture n'est pas ouvert.");

    // Ce que le cadre de la page fait des entrées qu'il montre ; un geste absent ne fait rien.
    struct Gestes {
        std::function<void()> choisirReunion;
        std::function<void()> detacher;  // demande d'abord la confirmation
        std::function<void(const QUrl&)> ouvrirLien;
        std::function<void()> activite;
        std::function<void()> versions;
        std::function<void(const QString&)> renommer;
        std::function<void()> ouvrirEnGrand;
        std::function<void()> signaler;
        std::function<void()> quitter;  // demande d'abord la confirmation
        // Le mode lecture ouvert : la recherche se ferme, le focus quitte la fenêtre.
        std::function<void()> fermerRecherche;
        std::function<void()> oterLeFocus;
    };

    // La page, le bail et le client restent à l'appelant ; le rendu aussi.
    ActionsDeNote(PageNoteModele& page, BailNote* bail, API* api, RenduDeNote* rendu, QObject* parent = nullptr);

    Gestes gestes;
    // Vide la note par sa porte (le transport en collaboration, sinon l'éditeur) ;
    // vrai quand c'est fait. Absente : la purge de l'éditeur, si elle est posée.
    std::function<QCoro::Task<bool>()> purgerPorte;
    // Le panneau d'enregistrement : l'emplacement choisi, aucun quand l'utilisateur renonce.
    std::function<std::optional<QString>(const QString& nomSuggere, const std::optional<ExportNote::TypeDeFichier>&)>
        choisirEmplacement;
    // La page enregistre cette note.
    std::function<bool()> enregistreIci;

    // Les entrées, refaites de l'état de la page à chaque lecture ; les
    // opérations longues partent en tâche et le menu se ferme aussitôt.
    ElementsMenu elementsDActions();
    bool duplicationEnCours() const { return duplicationEnCours_; }

    QCoro::Task<> imprimerLaNote();
    QCoro::Task<> exporterLaNote(QString format);
    QCoro::Task<> basculerLecture();
    // Une seule duplication à la fois.
    QCoro::Task<> dupliquer();
    QCoro::Task<> basculerRecette(bool recette);

signals:
    void change();

private:
    QCoro::Task<> purgerLEditeur();
    // Le HTML de l'export de la note, en texte ; aucun après un échec (dit en message).
    QCoro::Task<std::optional<QString>> html(QString id);
    void enregistrer(const QByteArray& octets, const QString& nom,
                     const std::optional<ExportNote::TypeDeFichier>& type);
    PageNoteModele& page_;
    QPointer<BailNote> bail_;
    QPointer<API> api_;
    RenduDeNote* rendu_;
    bool duplicationEnCours_ = false;
};
