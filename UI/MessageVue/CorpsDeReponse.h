#pragma once
// Le corps d'une réponse de l'assistant : le récit de ce que l'agent a fait, le
// texte Markdown (ses passages à copier en cartes), la ligne d'attente d'un tour
// en cours, les sources, puis le pied que l'hôte fournit. Il sert la réponse
// enregistrée comme celle qui s'écrit : une mise à jour garde ce qui n'a pas changé.

#include "Core/Modeles/Models/GeneratedFile.h"
#include "Core/Modeles/Recherche/SourceKb.h"
#include "Core/Modeles/VuesServies/ActivityView.h"
#include "Plateforme/Horloge.h"
#include "UI/MessageVue/CarteDeRecette.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AttenteDuTour;
class CarteFichier;
class FlowLayout;
class CarteSources;
class QAbstractButton;
class QVBoxLayout;
class Session;
class Texte;
class VueMarkdown;

// Un passage marqué pour la copie : son titre, un filet, le passage (les fins
// de ligne simples y passent à la ligne), et son bouton qui copie mis en forme.
class CarteACopier final : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 dureeDuCopie = 1500;
    CarteACopier(std::optional<QString> titre, QString contenu, Session* session, QWidget* parent = nullptr);
    void definirContenu(std::optional<QString> titre, QString contenu);
    static QString titreMontre(const std::optional<QString>& titre);

    bool copie() const { return copie_; }
    QAbstractButton* bouton() const { return bouton_; }
    VueMarkdown* passage() const { return passage_; }

signals:
    void lienActive(const QUrl& url);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void copier();
    // La copie finie : « Copié » encore 1,5 s.
    void copieFinie();
    void montrer(bool copie);
    QString contenu_;
    Session* session_;
    bool copie_ = false;
    Texte* titre_;
    QAbstractButton* bouton_;
    class PictoVue* picto_;
    Texte* libelle_;
    VueMarkdown* passage_;
    std::vector<std::unique_ptr<Plateforme::Echeance>> retours_;
};

// Le texte d'une réponse : une vue Markdown de tout le texte, ou, quand il porte
// des passages à copier, une vue par segment (16 points entre eux), gardées par
// rang d'une mise à jour à l'autre.
class TexteDeReponse final : public QWidget {
    Q_OBJECT
public:
    explicit TexteDeReponse(Session* session, QWidget* parent = nullptr);
    void definirTexte(const QString& texte);
    // Les vues des segments, dans l'ordre (VueMarkdown ou CarteACopier).
    QList<QWidget*> segments() const;

signals:
    void lienActive(const QUrl& url);

private:
    Session* session_;
    QVBoxLayout* pile_;
    QList<QWidget*> vues_;
};

struct ContenuDeReponse {
    std::optional<ActivityView> activite;
    QString texte;  // les jetons de citation déjà devenus des liens
    std::optional<QDateTime> attente;  // le début de l'attente d'un tour en cours
    bool reprise = false;
    std::optional<QString> attenteDuModele;
    QList<SourceKb> sources;
    QList<GeneratedFile> fichiers;
};

class CorpsDeReponse final : public QWidget {
    Q_OBJECT
public:
    // Le récit de l'activité de l'agent vient de l'écran de discussion, qui
    // l'installe ; sans lui, le corps n'en montre pas. La fabrique reçoit le
    // récit déjà montré (nul la première fois) : elle le rend mis à jour, pour
    // qu'il garde ses plis et son pouls, ou en rend un neuf.
    using FabriqueDActivite = std::function<QWidget*(const ActivityView&, QWidget* existant, QWidget* parent)>;
    static void installerFabriqueDActivite(FabriqueDActivite fabrique);
    // Le récit se montre quand l'activité a des groupes, un plan ou un libellé en
    // attente (sa fin seule ne compte pas).
    static bool recitMontre(const std::optional<ActivityView>& activite);
    static int margeDroite(VarianteDuFil variante) { return variante == VarianteDuFil::panneau ? 8 : 38; }

    using OuvrirSource = std::function<void(const SourceKb&)>;
    // `pied` (facultatif) passe au corps.
    CorpsDeReponse(ContenuDeReponse contenu, VarianteDuFil variante, Session* session, OuvrirSource ouvrirSource,
                   QWidget* pied, QWidget* parent = nullptr);
    void mettreAJour(ContenuDeReponse contenu);

    QWidget* recit() const { return recit_; }
    TexteDeReponse* texte() const { return texte_; }
    AttenteDuTour* ligneDAttente() const { return attente_; }
    CarteSources* sources() const { return sources_; }
    // Les cartes des fichiers, dans l'ordre de la réponse.
    QList<CarteFichier*> fichiers() const { return cartes_; }

signals:
    void lienActive(const QUrl& url);

private:
    void mettreAJourLesFichiers(const QList<GeneratedFile>& fichiers);
    ContenuDeReponse contenu_;
    VarianteDuFil variante_;
    Session* session_;
    OuvrirSource ouvrirSource_;
    QVBoxLayout* pile_;
    QWidget* recit_ = nullptr;
    TexteDeReponse* texte_ = nullptr;
    AttenteDuTour* attente_ = nullptr;
    CarteSources* sources_ = nullptr;
    QWidget* sourcesCadre_ = nullptr;
    QWidget* fichiers_ = nullptr;
    FlowLayout* flot_ = nullptr;
    QList<CarteFichier*> cartes_;
};
