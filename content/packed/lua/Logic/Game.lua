-- The game's script entry: the host calls Game.OnInitOK() when the start-up is done.
Game = Game or {}

function Game.OnInitOK()
    Util.Log("Game.OnInitOK")
    LoadingCtrl.Hide()
end

require "Logic.LoginReward"

Util.Log("Logic/Game")
