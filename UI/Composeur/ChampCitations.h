#pragma once
// Le champ de message du composeur : un QTextEdit dont chaque citation est une
// pastille, objet en ligne posé sur U+FFFC (slug et référence dans son
// format). Le texte se lit et s'écrit en texte simple avec ses marqueurs.
// Les titres et l'aspect ne reconstruisent rien : les pastilles se mesurent
// et se dessinent de nouveau, l'historique d'annulation reste. Un texte venu
// du dehors reconstruit le document et vide cet historique.

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QTextEdit>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ObjetPastille;
struct ContenuColle;

class ChampCitations final : public QTextEdit {
    Q_OBJECT
public:
    explicit ChampCitations(QWidget* parent = nullptr);
    ~ChampCitations() override;

    // Le texte simple, un marqueur par pastille, les lignes séparées par "\n".
    QString texte() const;
    // Reconstruit seulement quand le texte diffère du dernier lu ou écrit.
    void definirTexte(const QString& texte);
    // Les titres des citations, par slug + ":" + référence.
    void definirTitres(QHash<QString, QString> titres);
    const QHash<QString, QString>& titres() const { return titres_; }
    void definirInvite(QString invite);
    const QString& invite() const { return invite_; }
    // Le plafond de la hauteur ; sans lui, six lignes.
    void definirPlafond(std::optional<double> plafond);
    // Appelé sur Entrée ; vrai quand il a pris la touche.
    void definirEnvoyer(std::function<bool()> envoyer) { envoyer_ = std::move(envoyer); }

    // La pastille de cette citation et une espace, à la place du « @ » tapé
    // avant le curseur (sinon au début de la sélection). Une citation dont le
    // marqueur ne se relirait pas n'est pas posée : un message d'erreur le dit.
    bool insere(const QString& slug, const QString& ref);
    // Le texte dicté à la sélection, avec les espaces de la dictée.
    void pose(const QString& dictee);
    // Un collage depuis le presse-papiers : un contenu riche ou de plusieurs
    // lignes part au service, qui le rend en Markdown en 3 s au plus, sinon le
    // texte brut ; il se pose en une étape d'annulation, en texte tapé (ses
    // marqueurs restent du texte jusqu'à la prochaine reconstruction). Faux
    // quand le presse-papiers ne tient ni texte ni contenu riche.
    bool coller();

    // Le titre montré d'une citation : « Document cité » sans le sien.
    QString titreDe(const QString& slug, const QString& ref) const;
    // Le texte et le curseur comme les positions du document les comptent.
    QString texteBrut() const;
    std::optional<QString> mention() const;
    double hauteurVoulue() const { return hauteur_; }
    // L'invite se montre : le texte, blancs ôtés, est vide.
    bool inviteVisible() const;

    static QString refusDeCitation();

signals:
    void texteChange(const QString& texte);
    // La requête du « @ » au curseur ; `presente` faux sans mention.
    void mentionChangee(bool presente, const QString& requete);
    void hauteurChangee(double hauteur);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    static QCoro::Task<> collerEnFond(QPointer<ChampCitations> champ, ContenuColle contenu, QString avant, int debut,
                                      int fin);
    void poserLeCollage(const QString& texte, const QString& avant, int debut, int fin);
    void reconstruire(const QString& texte);
    void apresChangement();
    void signalerMention();
    void mesurer();
    void poserMarges();
    bool clicSurFermeture(QPointF point);
    QTextCharFormat formatTexte() const;
    QTextCharFormat formatPastille(const QString& slug, const QString& ref) const;

    std::unique_ptr<ObjetPastille> objet_;
    QHash<QString, QString> titres_;
    QString invite_;
    std::optional<double> plafond_;
    std::function<bool()> envoyer_;
    std::optional<QString> dernierSerialise_;
    double hauteur_ = 0;
    bool reconstruction_ = false;
};
