-- The first script of every Lua state; the start-up runs it again after the version check, with
-- the script observers of the bus cleared in between, so everything it registers is made anew.
require "System.Beat"
require "Modules.SceneManager"
require "Modules.PopupManager"
require "Modules.Tutorial"
require "Modules.CtrlManager"
require "Modules.LoadingCtrl"
require "Modules.ViewManager"

Util.Log("Logic/Load")

-- The loading screen follows the start-up through the bus.
LoadingCtrl.Register(NotificationCenter.getInstance())

-- Versus match-making and results.
require "Logic.VsCtrl"
VsCtrl.Init()
